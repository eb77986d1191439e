// The engine's search against the plain search (PLAINEVALUATE, the definition read line by
// line), over many positions and every depth from 1 to 6: the same decision (the same
// announcements, the same root entry, written or kept, and the same move from the legality
// filter), also when a stale root entry is left from earlier searches, and one search after
// another on the same board.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "driver/driver.h"
#include "plain_search.h"
#include "platform/lines.h"
#include "search/search.h"
#include "support/capture.h"
#include "support/decision.h"
#include "support/positions.h"
#include "support/random.h"

namespace {

void load_tables(const std::int64_t (&tables)[4][8]) {
  std::memcpy(BESTA, tables[0], sizeof BESTA);
  std::memcpy(BESTB, tables[1], sizeof BESTB);
  std::memcpy(BESTX, tables[2], sizeof BESTX);
  std::memcpy(BESTY, tables[3], sizeof BESTY);
}

void save_tables(std::int64_t (&tables)[4][8]) {
  std::memcpy(tables[0], BESTA, sizeof BESTA);
  std::memcpy(tables[1], BESTB, sizeof BESTB);
  std::memcpy(tables[2], BESTX, sizeof BESTX);
  std::memcpy(tables[3], BESTY, sizeof BESTY);
}

// Random legal play as a GUI sends it: the legal moves of the rules, plus castling and en
// passant where the game allows them, each played through its move text; a pawn that reaches
// the end row becomes a random piece.
class RandomGame {
 public:
  explicit RandomGame(TRANDOM& random) : random_(random) {}
  int castlings = 0, en_passants = 0, promotions = 0;

  // Plays one move for ACTIVECOLOR; false when it has none.
  bool play() {
    std::vector<std::string> moves;
    std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last;
    for (std::int64_t row = 0; row <= 7; ++row)
      for (std::int64_t column = 0; column <= 7; ++column) {
        if (SIGN(BOARD[row][column]) != ACTIVECOLOR) continue;
        MOVELIST(column, row, columns, rows, last);
        for (std::int64_t k = 0; k <= last; ++k)
          add_if_legal(moves, COORDTOSTR(column, row, columns[k], rows[k]));
      }
    // Castling and en passant are rare in random play: when the game allows one, it is
    // taken half of the time.
    std::vector<std::string> special;
    add_castlings(special);
    add_en_passant(special);
    if (moves.empty() && special.empty()) return false;
    std::string move = !special.empty() && (moves.empty() || random_.below(2) == 0)
                           ? special[random_.below(special.size())]
                           : moves[random_.below(moves.size())];
    Square from = square(move.substr(0, 2)), to = square(move.substr(2, 2));
    const std::int64_t piece = std::abs(BOARD[from.row][from.column]);
    if (piece == PAWNVALUE && (to.row == 0 || to.row == 7)) {
      move += "qrbn"[random_.below(4)];
      ++promotions;
    }
    if (piece == KINGVALUE && std::abs(to.column - from.column) == 2) ++castlings;
    if (piece == PAWNVALUE && to.column != from.column && BOARD[to.row][to.column] == 0)
      ++en_passants;
    passed_ = piece == PAWNVALUE && std::abs(to.row - from.row) == 2 ? from.column : -1;
    for (const Square& s : {from, to})
      moved_[s.row * 8 + s.column] = true;
    MAKEMOVE(move);
    ACTIVECOLOR = -ACTIVECOLOR;
    return true;
  }

 private:
  // Whether the mover's king is safe after the move text is played.
  static bool safe_after(const std::string& move) {
    TBOARD saved;
    SAVEBD(saved);
    MAKEMOVE(move);
    const bool safe = !INCHECK();
    RESTOREBD(saved);
    return safe;
  }
  static void add_if_legal(std::vector<std::string>& moves, const std::string& move) {
    if (safe_after(move)) moves.push_back(move);
  }
  // Both ways, for a king and rook that have never moved, over empty squares that are not
  // attacked.
  void add_castlings(std::vector<std::string>& moves) {
    const std::int64_t row = ACTIVECOLOR > 0 ? 7 : 0;
    if (BOARD[row][4] != ACTIVECOLOR * KINGVALUE || moved_[row * 8 + 4] || INCHECK()) return;
    const struct {
      int corner, passes, lands;
      std::vector<int> empty;
    } ways[] = {{7, 5, 6, {5, 6}}, {0, 3, 2, {1, 2, 3}}};
    for (const auto& way : ways) {
      if (BOARD[row][way.corner] != ACTIVECOLOR * ROOKVALUE || moved_[row * 8 + way.corner])
        continue;
      bool clear = true;
      for (int column : way.empty)
        clear = clear && BOARD[row][column] == 0;
      if (clear && safe_after(COORDTOSTR(4, row, way.passes, row)))
        add_if_legal(moves, COORDTOSTR(4, row, way.lands, row));
    }
  }
  void add_en_passant(std::vector<std::string>& moves) {
    if (passed_ < 0) return;
    const std::int64_t row = ACTIVECOLOR > 0 ? 3 : 4;  // where the pawn that passed stands
    if (BOARD[row][passed_] != -ACTIVECOLOR * PAWNVALUE) return;
    for (std::int64_t column : {passed_ - 1, passed_ + 1}) {
      if (column < 0 || column > 7 || BOARD[row][column] != ACTIVECOLOR * PAWNVALUE) continue;
      add_if_legal(moves, COORDTOSTR(column, row, passed_, row - ACTIVECOLOR));
    }
  }

  TRANDOM& random_;
  bool moved_[64] = {};
  std::int64_t passed_ = -1;
};

int pieces_on_board() {
  int count = 0;
  for (const auto& line : BOARD)
    for (std::int64_t value : line)
      count += value != 0;
  return count;
}

}  // namespace

// Positions from seeded random legal games (castling, en passant and promotions among their
// moves) and from positions rich in queens, searched at depths 1 to 6 with the bounds the move
// choice passes and, now and then, tighter ones.
TEST(AgainstThePlainSearch, DecisionForDecision) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R",
      "1q1q2k1/5ppp/8/8/8/8/5PPP/1Q1Q2K1",
      "3qk2q/pppp1ppp/8/8/8/8/PPPP1PPP/3QK2Q",
      "qqq1k3/8/8/8/8/8/8/3K1QQQ",
      "4k3/PPP4p/8/8/8/8/ppp4P/4K3",  // promotions on both sides
      "rn2k2r/8/8/8/8/8/8/RN2K2R",
  };
#ifdef MORVANE_SANITIZE
  const int games = 2;  // the same kind of games, fewer, under the slower sanitizers
#else
  const int games = 17;
#endif
  TRANDOM random{7};
  int compared = 0, by_depth[7] = {};
  int castlings = 0, en_passants = 0, promotions = 0;
  for (const char* start : starts) {
    for (int game = 0; game < games; ++game) {
      set_board(start, game % 2 == 0 ? WHITE : BLACK);
      RandomGame play(random);
      for (int ply = 0; ply < 40; ++ply) {
        // Deeper searches where they stay affordable for the plain search.
        const int pieces = pieces_on_board();
        const std::int64_t deepest = pieces <= 6 ? 6 : pieces <= 16 ? 5 : 4;
        const std::int64_t depth =
            1 + static_cast<std::int64_t>(random.below(static_cast<std::uint64_t>(deepest)));
        const std::int64_t side = ACTIVECOLOR;
        const std::int64_t bound = random.below(4) == 0
                                       ? static_cast<std::int64_t>(random.below(400)) - 200
                                       : -side * NOMOVESCORE;
        std::int64_t tables[4][8];
        for (auto& table : tables)
          for (auto& entry : table)
            entry = static_cast<std::int64_t>(random.below(8));
        const std::string before = board_placement();

        MAXLEVEL = depth;
        load_tables(tables);
        std::uint64_t nodes = 0;
        const TDECISION expected = DECIDE([&] { PLAINEVALUATE(side, bound, nodes); });
        ASSERT_EQ(board_placement(), before);
        ASSERT_EQ(LEVEL, 0);
        load_tables(tables);
        const TDECISION decided = DECIDE([&] { EVALUATE(side, bound, ANNOUNCEROOTMOVE); });
        ASSERT_EQ(board_placement(), before);
        ASSERT_EQ(LEVEL, 0);
        ASSERT_TRUE(decided == expected) << "engine's search, " << before << " side " << side
                                         << " depth " << depth << " bound " << bound;
        MAXLEVEL = 5;
        ++compared;
        ++by_depth[depth];
        if (!play.play()) break;
      }
      castlings += play.castlings;
      en_passants += play.en_passants;
      promotions += play.promotions;
    }
  }
  std::printf(
      "compared %d decisions of the engine's search with the plain search's (depth 1: %d, 2: %d, "
      "3: %d, 4: %d, 5: %d, 6: %d); the games played %d castlings, %d en passant captures, %d "
      "promotions\n",
      compared, by_depth[1], by_depth[2], by_depth[3], by_depth[4], by_depth[5], by_depth[6],
      castlings, en_passants, promotions);
}

// The engine cycle's move choice and report with the plain search in place of EVALUATE.
void choose_and_report_plainly() {
  std::uint64_t nodes = 0;
  PLAINEVALUATE(ACTIVECOLOR, -ACTIVECOLOR * NOMOVESCORE, nodes);
  std::fflush(stdout);
  TMOVE move = ROOTMOVE();
  if (!FINDLEGAL(move)) {
    PRINTREPLY("bestmove 0000");
    return;
  }
  REPORTBESTMOVE(move);
}

// The same as the engine cycle runs it: GO, then the report at the head of the command loop.
void choose_and_report() {
  if (const std::optional<TMOVE> pending = GO()) REPORTBESTMOVE(*pending);
}

// Sessions of 2 to 40 "go" in a row on one board, as the engine cycle runs them: each search
// starts from the root entry that the searches before it left, and the move it decides is
// reported and played. The engine's search and the plain search must print the same lines
// and play the same moves all along.
TEST(AgainstThePlainSearch, SessionsOfSearchesInARowCarryTheRootEntryOver) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R",
      "3qk2q/pppp1ppp/8/8/8/8/PPPP1PPP/3QK2Q",
      "4k3/PPP4p/8/8/8/8/ppp4P/4K3",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
      "k7/8/8/8/8/8/8/7K",
  };
#ifdef MORVANE_SANITIZE
  const int sessions = 4;
#else
  const int sessions = 30;
#endif
  TRANDOM random{11};
  int searches = 0, longest = 0;
  for (int session = 0; session < sessions; ++session) {
    set_board(starts[random.below(std::size(starts))], random.below(2) ? WHITE : BLACK);
    RandomGame opening(random);
    for (std::uint64_t ply = random.below(24); ply > 0 && opening.play(); --ply) {
    }
    std::int64_t engine_tables[4][8], plain_tables[4][8];
    for (auto& table : engine_tables)
      for (auto& entry : table)
        entry = static_cast<std::int64_t>(random.below(8));
    std::memcpy(plain_tables, engine_tables, sizeof plain_tables);
    const int length = 2 + static_cast<int>(random.below(39));
    for (int go = 0; go < length; ++go) {
      TBOARD board;
      SAVEBD(board);
      const std::int64_t side = ACTIVECOLOR;
      load_tables(engine_tables);
      const std::string engine = capture_output(choose_and_report);
      save_tables(engine_tables);
      const std::string engine_board = board_placement();
      RESTOREBD(board);
      ACTIVECOLOR = side;
      load_tables(plain_tables);
      const std::string plain = capture_output(choose_and_report_plainly);
      save_tables(plain_tables);
      ASSERT_EQ(engine, plain) << "session " << session << ", search " << go;
      ASSERT_EQ(engine_board, board_placement()) << "session " << session << ", search " << go;
      ++searches;
      if (plain.find("bestmove 0000") != std::string::npos) break;
    }
    longest = std::max(longest, length);
  }
  std::printf("compared %d sessions of searches in a row (%d searches, up to %d a session)\n",
              sessions, searches, longest);
}
