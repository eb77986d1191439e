// The search's values, its root move, its announcements and its state on exit.
#include <gtest/gtest.h>

#include "board/board.h"
#include "search/search.h"
#include "support/capture.h"
#include "support/positions.h"

namespace {

const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

using Move = std::vector<std::int64_t>;  // from column, from row, to column, to row

struct SearchRun {
  std::int64_t value;
  std::string output;
  Move root;  // what level 1 of the best-move tables holds afterwards
};

// One top-level search as the move choice runs it.
SearchRun search(const char* placement, std::int64_t side, std::int64_t depth = 5) {
  set_board(placement, side);
  MAXLEVEL = depth;
  SearchRun run{};
  run.output = capture_output([&] { run.value = EVALUATE(side, -side * NOMOVESCORE); });
  run.root = {BESTA[1], BESTB[1], BESTX[1], BESTY[1]};
  MAXLEVEL = 5;
  EXPECT_EQ(board_placement(), placement) << "the board is put back";
  EXPECT_EQ(LEVEL, 0);
  EXPECT_EQ(SCORE, 0);
  return run;
}

std::string currmoves(std::initializer_list<const char*> moves) {
  std::string out;
  for (const char* m : moves)
    out += std::string("info currmove ") + m + "\r\n";
  return out;
}

void set_root(std::int64_t a, std::int64_t b, std::int64_t x, std::int64_t y) {
  BESTA[1] = a;
  BESTB[1] = b;
  BESTX[1] = x;
  BESTY[1] = y;
}

}  // namespace

TEST(Search, StartPositionChoosesE2E4) {
  SearchRun run = search(start, WHITE);
  EXPECT_EQ(run.value, -105);
  EXPECT_EQ(run.output, currmoves({"g1f3", "g1h3", "b1a3", "b1c3", "h2h3", "h2h4", "g2g3",
                                   "g2g4", "f2f3", "f2f4", "e2e3", "e2e4", "d2d3", "d2d4",
                                   "c2c3", "c2c4", "b2b3", "b2b4", "a2a3", "a2a4"}));
  EXPECT_EQ(run.root, (Move{4, 6, 4, 4}));
}

TEST(Search, OnePlyScoresEachMoveByItsOwnContribution) {
  EXPECT_EQ(search(start, WHITE, 1).value, -8);
}

TEST(Search, BlackAnswersE2E4WithE7E5) {
  SearchRun run = search("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", BLACK);
  EXPECT_EQ(run.value, 106);
  const std::string first = currmoves({"h7h6", "h7h5", "g7g6"});  // rank 7 before rank 8
  EXPECT_EQ(run.output.substr(0, first.size()), first);
  EXPECT_EQ(run.root, (Move{4, 1, 4, 3}));
}

TEST(Search, ASideWithoutMovesScoresItsBound) {
  set_root(7, 7, 7, 7);
  SearchRun run = search("k7/8/8/4p3/4P3/8/8/8", WHITE);
  EXPECT_EQ(run.value, 10000);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.root, (Move{7, 7, 7, 7}));
}

TEST(Search, TopLevelCutsOffWhenTheOpponentIsLeftWithoutMoves) {
  SearchRun run = search("k7/8/8/4p3/4P3/8/8/8", BLACK);
  EXPECT_EQ(run.value, 10000 + 1);  // White has no move; b8 lies 7 from e4
  EXPECT_EQ(run.output, currmoves({"a8b8"}));
  EXPECT_EQ(run.root, (Move{0, 0, 1, 0}));
}

TEST(Search, NoImprovementKeepsTheEarlierRootMove) {
  set_root(3, 3, 3, 3);
  SearchRun run = search("1r5k/8/8/8/8/8/7r/K7", WHITE);
  EXPECT_EQ(run.value, 10000);
  EXPECT_EQ(run.output, currmoves({"a1a2", "a1b2", "a1b1"}));
  EXPECT_EQ(run.root, (Move{3, 3, 3, 3}));
}
