// Check detection and the legality filter's three outcomes.
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/positions.h"

struct LegalityCase {
  const char* name;
  const char* placement;
  std::int64_t side;
  bool in_check;
  TMOVE proposed;
  bool found;
  TMOVE result;
};

TEST(Legality, ConfirmsReplacesOrFindsNothing) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
  const LegalityCase cases[] = {
      {"legal proposal kept", start, WHITE, false, {4, 6, 4, 4}, true, {4, 6, 4, 4}},
      {"a8a8 replaced by a2a3", start, WHITE, false, {0, 0, 0, 0}, true, {0, 6, 0, 5}},
      {"black: replaced by b8a6", start, BLACK, false, {0, 0, 0, 0}, true, {1, 0, 0, 2}},
      {"no proposal at all", start, WHITE, false, {-1, -1, -1, -1}, true, {0, 6, 0, 5}},
      {"checkmate",
       "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR",
       WHITE,
       true,
       {4, 6, 4, 4},
       false,
       {4, 6, 4, 4}},
      {"stalemate", "1r5k/8/8/8/8/8/7r/K7", WHITE, false, {0, 7, 0, 6}, false, {0, 7, 0, 6}},
      {"pinned bishop", "k3r3/8/8/8/8/8/4B3/4K3", WHITE, false, {4, 6, 3, 5}, true, {4, 7, 3, 6}},
      {"king step kept", "k3r3/8/8/8/8/8/4B3/4K3", WHITE, false, {4, 7, 3, 6}, true, {4, 7, 3, 6}},
      {"kings never touch", "8/8/4k3/8/4K3/8/8/8", WHITE, false, {4, 4, 4, 3}, true, {4, 4, 3, 4}},
      {"capturing the king counts as legal",
       "8/8/8/8/8/8/8/kQK5",
       WHITE,
       false,
       {1, 7, 0, 7},
       true,
       {1, 7, 0, 7}},
      {"no king: every listed move is legal",
       "8/8/8/8/8/8/8/R7",
       WHITE,
       false,
       {0, 7, 0, 0},
       true,
       {0, 7, 0, 0}},
  };
  for (const LegalityCase& c : cases) {
    set_board(c.placement, c.side);
    EXPECT_EQ(INCHECK(), c.in_check) << c.name;
    TMOVE move = c.proposed;
    EXPECT_EQ(FINDLEGAL(move), c.found) << c.name;
    EXPECT_EQ(COORDTOSTR(move), COORDTOSTR(c.result)) << c.name;
    EXPECT_EQ(board_placement(), c.placement) << c.name << ": the board is unchanged";
  }
}
