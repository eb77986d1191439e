// The search's values, its root move, the root moves it tells of and its state on exit.
#include <gtest/gtest.h>

#include "board/board.h"
#include "search/search.h"
#include "support/capture.h"
#include "support/positions.h"

namespace {

const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

using Moves = std::vector<std::string>;

struct SearchRun {
  std::int64_t value;
  Moves told;  // the root moves the search told its listener of, in order
  TMOVE root;  // what level 1 of the best-move tables holds afterwards
};

Moves told;  // what tell heard during the search under way
void tell(const TMOVE& move) {
  told.push_back(COORDTOSTR(move));
}

// One top-level search as the move choice runs it.
SearchRun search(const char* placement, std::int64_t side, std::int64_t depth = 5) {
  set_board(placement, side);
  MAXLEVEL = depth;
  SearchRun run{};
  told.clear();
  const std::string printed =
      capture_output([&] { run.value = EVALUATE(side, -side * NOMOVESCORE, tell); });
  EXPECT_EQ(printed, "") << "the search prints nothing: its listener does";
  run.told = told;
  run.root = ROOTMOVE();
  MAXLEVEL = 5;
  EXPECT_EQ(board_placement(), placement) << "the board is put back";
  EXPECT_EQ(LEVEL, 0);
  EXPECT_EQ(SCORE, 0);
  return run;
}

// Puts a known move in level 1 before a search, so a test can tell an entry the search left alone
// from one it wrote.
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
  EXPECT_EQ(run.told, (Moves{"g1f3", "g1h3", "b1a3", "b1c3", "h2h3", "h2h4", "g2g3",
                             "g2g4", "f2f3", "f2f4", "e2e3", "e2e4", "d2d3", "d2d4",
                             "c2c3", "c2c4", "b2b3", "b2b4", "a2a3", "a2a4"}));
  EXPECT_EQ(COORDTOSTR(run.root), "e2e4");
}

TEST(Search, OnePlyScoresEachMoveByItsOwnContribution) {
  EXPECT_EQ(search(start, WHITE, 1).value, -8);
}

TEST(Search, BlackAnswersE2E4WithE7E5) {
  SearchRun run = search("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", BLACK);
  EXPECT_EQ(run.value, 106);
  const Moves first = {"h7h6", "h7h5", "g7g6"};  // rank 7 before rank 8
  EXPECT_EQ(Moves(run.told.begin(), run.told.begin() + 3), first);
  EXPECT_EQ(COORDTOSTR(run.root), "e7e5");
}

TEST(Search, ASideWithoutMovesScoresItsBound) {
  set_root(7, 7, 7, 7);
  SearchRun run = search("k7/8/8/4p3/4P3/8/8/8", WHITE);
  EXPECT_EQ(run.value, 10000);
  EXPECT_EQ(run.told, Moves{});
  EXPECT_EQ(COORDTOSTR(run.root), "h1h1");
}

TEST(Search, TopLevelCutsOffWhenTheOpponentIsLeftWithoutMoves) {
  SearchRun run = search("k7/8/8/4p3/4P3/8/8/8", BLACK);
  EXPECT_EQ(run.value, 10000 + 1);  // White has no move; b8 lies 7 from e4
  EXPECT_EQ(run.told, Moves{"a8b8"});
  EXPECT_EQ(COORDTOSTR(run.root), "a8b8");
}

TEST(Search, NoImprovementKeepsTheEarlierRootMove) {
  set_root(3, 3, 3, 3);
  SearchRun run = search("1r5k/8/8/8/8/8/7r/K7", WHITE);
  EXPECT_EQ(run.value, 10000);
  EXPECT_EQ(run.told, (Moves{"a1a2", "a1b2", "a1b1"}));
  EXPECT_EQ(COORDTOSTR(run.root), "d5d5");
}
