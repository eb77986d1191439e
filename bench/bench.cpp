// morvane-bench: searches a fixed set of positions exactly as "go" does and prints,
// for each, the move chosen, the moves examined (nodes) and the time; then the
// totals and the rate, and the same for the plain search (PLAINEVALUATE) run in the
// same process, with the speed-up between them. The last line, "bench: N", is the
// total node count: the search is deterministic, so N is a fingerprint of its behaviour.
//
// Usage: morvane-bench [repetitions]   (each repetition is one pass of each search; the
// times and the speed-up are the medians of the repetitions)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "plain_search.h"
#include "search/search.h"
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

struct Result {
  std::string move;
  std::uint64_t nodes;
  double seconds;
};

void set_up(const char* fen) {
  UCI::SETUPFEN(std::string("position fen ") + fen);
  LEVEL = 0;
  SCORE = 0;
}

Result search_position(const char* fen) {
  set_up(fen);
  const std::uint64_t nodes_before = SEARCHNODES;
  const auto start = std::chrono::steady_clock::now();
  std::int64_t move[4];
  CHOOSEMOVE(move[0], move[1], move[2], move[3]);
  const auto stop = std::chrono::steady_clock::now();
  return {move[0] < 0 ? "0000" : COORDTOSTR(move[0], move[1], move[2], move[3]),
          SEARCHNODES - nodes_before, std::chrono::duration<double>(stop - start).count()};
}

// The plain search over the same positions: its node total and its time.
Result plain_search_all() {
  std::uint64_t nodes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const char* fen : POSITIONS) {
    set_up(fen);
    PLAINEVALUATE(ACTIVECOLOR, ACTIVECOLOR * -10000, nodes);
  }
  const auto stop = std::chrono::steady_clock::now();
  return {"", nodes, std::chrono::duration<double>(stop - start).count()};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  // The search announces its root moves on standard output; the report goes to the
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
  std::vector<double> times, plain_times, ratios;
  std::uint64_t total_nodes = 0, plain_nodes = 0;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    double elapsed = 0;
    total_nodes = 0;
    for (const char* fen : POSITIONS) {
      const Result r = search_position(fen);
      elapsed += r.seconds;
      total_nodes += r.nodes;
      if (repetition == 0)
        std::fprintf(report, "%-72s %-5s %12llu nodes %9.3f ms\n", fen, r.move.c_str(),
                     static_cast<unsigned long long>(r.nodes), r.seconds * 1000);
    }
    const Result plain = plain_search_all();
    plain_nodes = plain.nodes;
    times.push_back(elapsed);
    plain_times.push_back(plain.seconds);
    ratios.push_back(plain.seconds / elapsed);
  }
  const double seconds = median(times), plain_seconds = median(plain_times);
  std::fprintf(report,
               "engine: %llu nodes in %.3f s (median of %d), %.1f million nodes per second\n",
               static_cast<unsigned long long>(total_nodes), seconds, repetitions,
               total_nodes / seconds / 1e6);
  std::fprintf(report,
               "plain search: %llu nodes in %.3f s (median of %d), %.1f million nodes per second\n",
               static_cast<unsigned long long>(plain_nodes), plain_seconds, repetitions,
               plain_nodes / plain_seconds / 1e6);
  std::fprintf(report, "speed-up over the plain search: %.2fx (median of %d)\n", median(ratios),
               repetitions);
  if (plain_nodes != total_nodes) {
    std::fprintf(report, "the two searches disagree on the node total\n");
    return 1;
  }
  std::fprintf(report, "bench: %llu\n", static_cast<unsigned long long>(total_nodes));
  return 0;
}
