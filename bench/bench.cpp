// morvane-bench: searches a fixed set of positions exactly as "go" does (GO) and prints, for each,
// the move chosen, the moves the search examined (nodes) and the time from the search's start
// to the chosen move (the median of the repetitions); then the totals and the rate, and the
// same for the plain search (PLAINEVALUATE, the definition read line by line) run in the same
// process, with the speed-up between them. Each position's move must be the plain search's.
// The last line, "bench: N", is the engine's total node count: the search is deterministic,
// so N is a fingerprint of what it does. The plain search's total, printed before it, is the
// definition's own count.
//
// Usage: morvane-bench [repetitions]   (each repetition is one pass of each search; the
//                                       times and the speed-up are their medians)
//        morvane-bench --verify N [seed]
//   compares N decisions at depth 5 with the plain search's (tests/support/decision.h: the
//   announcements, the root entry, and the legality filter's move), from positions of seeded
//   random games, with a root entry left by an earlier search. Prints the count and the
//   time; exit code 1 on any difference.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "driver/driver.h"
#include "plain_search.h"
#include "search/search.h"
#include "support/decision.h"
#include "support/random.h"
#include "uci/uci.h"

namespace {

const char* const POSITIONS[] = {
    // The start position and open games.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    // Closed middlegames.
    "r1bq1rk1/pp1nbppp/2p1p3/3pP3/3P4/2NB1N2/PPP2PPP/R2QK2R w KQ - 0 9",
    "r1bq1rk1/pppnn1bp/3p2p1/3Ppp2/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - f6 0 10",
    // Tactical positions with many captures.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 0 1",
    "8/8/1q6/4k3/8/2Q5/5K2/8 w - - 0 1",
    // Two and more queens a side.
    "1q1q2k1/5ppp/8/8/8/8/5PPP/1Q1Q2K1 w - - 0 1",
    "3qk2q/pppp1ppp/8/8/8/8/PPPP1PPP/3QK2Q b - - 0 1",
};
constexpr int POSITIONCOUNT = sizeof POSITIONS / sizeof POSITIONS[0];

void set_up(const char* fen) {
  UCI::SETUPFEN(std::string("position fen ") + fen);
  LEVEL = 0;
  SCORE = 0;
}

std::string move_text(const std::optional<TMOVE>& move) {
  return move ? COORDTOSTR(*move) : "0000";
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The seeded random games of --verify: random pseudo-legal moves, so that kingless boards
// and sides without a move come up too, with a promoted pawn becoming a random piece.
struct RANDOMGAMES : TRANDOM {
  void play(int plies) {
    STARTPOS();
    for (int ply = 0; ply < plies; ++ply) {
      std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last;
      std::vector<std::string> moves;
      for (std::int64_t row = 0; row <= 7; ++row)
        for (std::int64_t column = 0; column <= 7; ++column) {
          if (SIGN(BOARD[row][column]) != ACTIVECOLOR) continue;
          MOVELIST(column, row, columns, rows, last);
          for (std::int64_t k = 0; k <= last; ++k)
            moves.push_back(COORDTOSTR(column, row, columns[k], rows[k]) + "qrbn"[below(4)]);
        }
      if (moves.empty()) return;
      MAKEMOVE(moves[below(moves.size())]);
      ACTIVECOLOR = -ACTIVECOLOR;
    }
  }
};

// The board as 64 letters, rank 8 first ("." for an empty square).
std::string board_letters() {
  std::string letters;
  for (std::int64_t row = 0; row <= 7; ++row)
    for (std::int64_t column = 0; column <= 7; ++column)
      letters += MAN(column, row);
  return letters;
}

// The decision of search from the root entry stale, on BOARD as it is.
TDECISION decide(const std::function<void()>& search, const TMOVE& stale) {
  BESTA[1] = stale.fromcolumn;
  BESTB[1] = stale.fromrow;
  BESTX[1] = stale.tocolumn;
  BESTY[1] = stale.torow;
  return DECIDE(search);
}

int verify(long count, std::uint64_t seed) {
  RANDOMGAMES games{{seed}};
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) {
    games.play(static_cast<int>(games.below(120)));
    TMOVE stale;
    for (std::int64_t* entry : {&stale.fromcolumn, &stale.fromrow, &stale.tocolumn, &stale.torow})
      *entry = static_cast<std::int64_t>(games.below(8));
    LEVEL = 0;
    SCORE = 0;
    const std::int64_t side = ACTIVECOLOR, bound = -side * NOMOVESCORE;
    std::uint64_t nodes = 0;
    const TDECISION engine = decide([&] { EVALUATE(side, bound, ANNOUNCEROOTMOVE); }, stale);
    const TDECISION plain = decide([&] { PLAINEVALUATE(side, bound, nodes); }, stale);
    if (!(engine == plain)) {
      std::printf("decision %ld differs (seed %llu): board %s, side %lld\n", i,
                  static_cast<unsigned long long>(seed), board_letters().c_str(),
                  static_cast<long long>(ACTIVECOLOR));
      return 1;
    }
  }
  std::printf(
      "verify: %ld decisions at depth 5 (seed %llu), the same as the plain search's, in %.1f s\n",
      count, static_cast<unsigned long long>(seed), seconds_since(start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--verify") == 0)
    return verify(std::atol(argv[2]), argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  // The searches announce their root moves on standard output; the report goes to the
  // original standard output while those announcements go nowhere.
  std::FILE* report = fdopen(dup(1), "w");
#ifdef _WIN32
  const int nowhere = open("NUL", O_WRONLY);
#else
  const int nowhere = open("/dev/null", O_WRONLY);
#endif
  dup2(nowhere, 1);

  // Each repetition runs the engine's pass and then the plain search's pass, so that both
  // meet the machine in the same state; the speed-up is the median of the repetitions' ratios.
  std::vector<double> times, plain_times, ratios, position_times[POSITIONCOUNT];
  std::string moves[POSITIONCOUNT], plain_moves[POSITIONCOUNT];
  std::uint64_t nodes[POSITIONCOUNT] = {}, total_nodes = 0, plain_nodes = 0;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    double elapsed = 0;
    total_nodes = 0;
    for (int p = 0; p < POSITIONCOUNT; ++p) {
      set_up(POSITIONS[p]);
      const std::uint64_t before = SEARCHNODES;
      const auto start = std::chrono::steady_clock::now();
      const std::optional<TMOVE> move = GO();
      const double seconds = seconds_since(start);
      position_times[p].push_back(seconds);
      elapsed += seconds;
      nodes[p] = SEARCHNODES - before;
      total_nodes += nodes[p];
      moves[p] = move_text(move);
    }
    const auto start = std::chrono::steady_clock::now();
    plain_nodes = 0;
    for (int p = 0; p < POSITIONCOUNT; ++p) {
      set_up(POSITIONS[p]);
      PLAINEVALUATE(ACTIVECOLOR, -ACTIVECOLOR * NOMOVESCORE, plain_nodes);
      TMOVE move = ROOTMOVE();
      plain_moves[p] = move_text(FINDLEGAL(move) ? std::optional<TMOVE>(move) : std::nullopt);
    }
    const double plain = seconds_since(start);
    times.push_back(elapsed);
    plain_times.push_back(plain);
    ratios.push_back(plain / elapsed);
  }
  bool same = true;
  for (int p = 0; p < POSITIONCOUNT; ++p) {
    std::fprintf(report, "%-72s %-5s %9llu nodes %9.3f ms\n", POSITIONS[p], moves[p].c_str(),
                 static_cast<unsigned long long>(nodes[p]), median(position_times[p]) * 1000);
    same = same && moves[p] == plain_moves[p];
  }
  const double seconds = median(times), plain_seconds = median(plain_times);
  std::fprintf(report,
               "engine: %llu nodes in %.4f s (median of %d), %.1f million nodes per second\n",
               static_cast<unsigned long long>(total_nodes), seconds, repetitions,
               total_nodes / seconds / 1e6);
  std::fprintf(report,
               "plain search: %llu nodes in %.3f s (median of %d), %.1f million nodes per second\n",
               static_cast<unsigned long long>(plain_nodes), plain_seconds, repetitions,
               plain_nodes / plain_seconds / 1e6);
  std::fprintf(report, "speed-up over the plain search: %.2fx (median of %d)\n", median(ratios),
               repetitions);
  if (!same) {
    std::fprintf(report, "the engine and the plain search chose different moves\n");
    return 1;
  }
  std::fprintf(report, "bench: %llu\n", static_cast<unsigned long long>(total_nodes));
  return 0;
}
