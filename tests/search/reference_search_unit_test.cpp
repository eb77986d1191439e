// The engine's search against the plain reading of its definition (PLAINEVALUATE): the same value,
// the same announcements, the same best-move tables and the same number of moves examined, over
// many positions and every depth from 1 to 5.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "plain_search.h"
#include "search/search.h"
#include "support/capture.h"
#include "support/positions.h"

namespace {

// One search's complete visible result. The two sides agree only if all four parts do; comparing
// the tables as raw bytes is exact because 64-bit integers have no padding.
struct Outcome {
  std::int64_t value;
  std::string output;
  std::int64_t tables[4][8];
  std::uint64_t nodes;
  bool operator==(const Outcome& o) const {
    return value == o.value && output == o.output && nodes == o.nodes &&
           std::memcmp(tables, o.tables, sizeof tables) == 0;
  }
};

// Row 0 holds BESTA, 1 BESTB, 2 BESTX and 3 BESTY; load_tables must keep the same order, or a
// reload would swap columns with rows.
void save_tables(std::int64_t (&tables)[4][8]) {
  std::memcpy(tables[0], BESTA, sizeof BESTA);
  std::memcpy(tables[1], BESTB, sizeof BESTB);
  std::memcpy(tables[2], BESTX, sizeof BESTX);
  std::memcpy(tables[3], BESTY, sizeof BESTY);
}

void load_tables(const std::int64_t (&tables)[4][8]) {
  std::memcpy(BESTA, tables[0], sizeof BESTA);
  std::memcpy(BESTB, tables[1], sizeof BESTB);
  std::memcpy(BESTX, tables[2], sizeof BESTX);
  std::memcpy(BESTY, tables[3], sizeof BESTY);
}

Outcome run_engine(std::int64_t side, std::int64_t bound) {
  Outcome o{};
  // SEARCHNODES is not reset here, so the count for this search is the difference between two
  // readings.
  const std::uint64_t before = SEARCHNODES;
  o.output = capture_output([&] { o.value = EVALUATE(side, bound); });
  o.nodes = SEARCHNODES - before;
  save_tables(o.tables);
  return o;
}

Outcome run_reference(std::int64_t side, std::int64_t bound) {
  Outcome o{};
  o.output = capture_output([&] {
    // The node count is added up in o.nodes, which the braces above have set to zero.
    o.value = PLAINEVALUATE(side, bound, o.nodes);
    // Text still in the stdio buffer must reach descriptor 1 before capture_output points it back,
    // or it would be missing from the capture.
    std::fflush(stdout);
  });
  save_tables(o.tables);
  return o;
}

// A linear congruential generator with a fixed seed, so each run plays the same games and a
// failure can be repeated. The shift drops the low bits, which repeat with short periods in such a
// generator; n must not be 0.
struct Random {
  std::uint64_t state;
  std::uint64_t below(std::uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  }
};

// Plays a random pseudo-legal move for ACTIVECOLOR (kings may be taken); false when there is none.
bool play_random_move(Random& random) {
  std::vector<std::array<std::int64_t, 4>> moves;
  std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last;
  for (std::int64_t row = 0; row <= 7; ++row)
    for (std::int64_t column = 0; column <= 7; ++column) {
      if (SIGN(BOARD[row][column]) != ACTIVECOLOR) continue;
      MOVELIST(column, row, columns, rows, last);
      // last is the index of the final destination, not a count, so a value below 0 adds nothing.
      for (std::int64_t k = 0; k <= last; ++k)
        moves.push_back({column, row, columns[k], rows[k]});
    }
  if (moves.empty()) return false;
  const auto& m = moves[random.below(moves.size())];
  MAKEMOVE(m[0], m[1], m[2], m[3]);
  ACTIVECOLOR = -ACTIVECOLOR;
  return true;
}

}  // namespace

TEST(SearchAgainstReference, SameValuesTablesAnnouncementsAndNodes) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
      "1q1q2k1/5ppp/8/8/8/8/5PPP/1Q1Q2K1",
      "8/PPP4k/8/8/8/8/ppp5/K7",  // promotions on both sides
      "P6p/8/8/3k4/8/8/8/p3K2P",  // pawns standing on the end rows
      "8/8/8/3q4/8/8/8/8",        // one side without any piece
      "rn2k1nr/8/8/8/8/8/8/RN2K1NR",
  };
  Random random{7};
  int compared = 0;
  for (const char* start : starts) {
    for (int game = 0; game < 6; ++game) {
      set_board(start, game % 2 == 0 ? WHITE : BLACK);
      // At most 7 starts * 6 games * 24 plies = 1008 searches are compared; a game ends sooner
      // when the side to move has no move.
      for (int ply = 0; ply < 24; ++ply) {
        // Plies 0, 6, 12 and 18 draw a depth from 1 to 5, the others from 1 to 4, which keeps the
        // costly deepest searches rare.
        const std::int64_t depth =
            1 + static_cast<std::int64_t>(random.below(ply % 6 == 0 ? 5 : 4));
        const std::int64_t side = ACTIVECOLOR;
        // Bounds as the move choice passes them, and now and then a tighter one.
        const std::int64_t bound = random.below(4) == 0
                                       ? static_cast<std::int64_t>(random.below(400)) - 200
                                       : side * -10000;
        // Arbitrary old entries from 0 to 7 show whether both searches treat what is left in the
        // tables alike.
        std::int64_t tables[4][8];
        for (auto& table : tables)
          for (auto& entry : table)
            entry = static_cast<std::int64_t>(random.below(8));
        const std::string before = board_placement();

        MAXLEVEL = depth;
        load_tables(tables);
        const Outcome engine = run_engine(side, bound);
        // The reference searches the same global board next, so the engine must have put it back
        // exactly.
        ASSERT_EQ(board_placement(), before);
        ASSERT_EQ(LEVEL, 0);
        // The engine's run may have changed the tables; without this reload the reference would
        // start from different entries.
        load_tables(tables);
        const Outcome reference = run_reference(side, bound);
        // Restored before the assertion, because a failing ASSERT returns from the test at once
        // and would leave the depth changed for later tests.
        MAXLEVEL = 5;
        ASSERT_TRUE(engine == reference)
            << before << " side " << side << " depth " << depth << " bound " << bound << ": value "
            << engine.value << " vs " << reference.value << ", nodes " << engine.nodes << " vs "
            << reference.nodes;
        ++compared;
        if (!play_random_move(random)) break;
      }
    }
  }
  std::printf("compared %d searches\n", compared);
}
