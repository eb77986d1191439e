// Playing moves on the board: plain moves, castling, en passant, promotion, and the board copy.
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/positions.h"

struct MoveCase {
  const char* before;
  const char* move;
  const char* after;
};

TEST(MakeMove, TextFormAppliesTheBoardRules) {
  const MoveCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e2e4",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
      // Castling: the king's two-column move brings the corner piece across.
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R"},
      {"8/8/8/8/8/8/8/4K3", "e1g1", "8/8/8/8/8/8/8/6K1"},      // empty corner carried too
      {"8/8/8/8/8/8/8/1N1K3R", "d1b1", "8/8/8/8/8/8/8/1K5R"},  // two columns, neither 2 nor 6
      // En passant: a sideways pawn step onto an empty square takes the pawn beside it.
      {"8/8/8/3pP3/8/8/8/8", "e5d6", "8/8/3P4/8/8/8/8/8"},
      {"8/8/8/8/3pP3/8/8/8", "d4e3", "8/8/8/8/8/4p3/8/8"},
      {"8/8/8/3pp3/4P3/8/8/8", "e4d5", "8/8/8/3Pp3/8/8/8/8"},  // an ordinary capture
      // Promotion: always a queen, unless the text names another piece.
      {"8/4P3/8/8/8/8/8/8", "e7e8", "4Q3/8/8/8/8/8/8/8"},
      {"8/4P3/8/8/8/8/8/8", "e7e8q", "4Q3/8/8/8/8/8/8/8"},
      {"8/4P3/8/8/8/8/8/8", "e7e8n", "4N3/8/8/8/8/8/8/8"},
      {"8/4P3/8/8/8/8/8/8", "e7e8b", "4B3/8/8/8/8/8/8/8"},
      {"8/4P3/8/8/8/8/8/8", "e7e8r", "4R3/8/8/8/8/8/8/8"},
      {"8/8/8/8/8/8/3p4/8", "d2d1", "8/8/8/8/8/8/8/3q4"},
      {"8/8/8/8/8/8/3p4/8", "d2d1r", "8/8/8/8/8/8/8/3r4"},
      {"5r2/4P3/8/8/8/8/8/8", "e7f8n", "5N2/8/8/8/8/8/8/8"},
      {"8/8/8/8/8/8/8/3P4", "d1d2", "8/8/8/8/8/8/3P4/8"},  // a White pawn on row 7 moving away
      {"8/8/8/8/8/8/8/4p3", "e1e8", "4q3/8/8/8/8/8/8/8"},  // both end rows promote both colours
      // A promotion letter on a move that is no promotion changes nothing.
      {"8/8/8/8/8/8/8/3Q4", "d1d4n", "8/8/8/8/3Q4/8/8/8"},
      {"8/8/8/8/8/8/4P3/8", "e2e4r", "8/8/8/8/4P3/8/8/8"},
      // Moves from an empty square, and onto their own square.
      {"8/8/8/8/8/8/8/R7", "b1b5", "8/8/8/8/8/8/8/R7"},
      {"8/8/8/8/8/8/8/R7", "b1a1", "8/8/8/8/8/8/8/8"},
      {"8/8/8/8/8/8/8/R7", "a1a1", "8/8/8/8/8/8/8/8"},
  };
  for (const MoveCase& c : cases) {
    set_board(c.before, BLACK);
    MAKEMOVE(std::string(c.move));
    EXPECT_EQ(board_placement(), c.after) << c.before << " " << c.move;
    EXPECT_EQ(ACTIVECOLOR, BLACK) << "making a move never passes the turn";
  }
}

TEST(MakeMove, CoordinateFormAlwaysPromotesToAQueen) {
  set_board("8/8/8/8/8/8/3p4/8", BLACK);
  MAKEMOVE(3, 6, 3, 7);
  EXPECT_EQ(BOARD[7][3], -900);
}

TEST(BoardCopy, RestoreUndoesEveryKindOfMove) {
  const MoveCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e1g1", nullptr},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e8c8", nullptr},
      {"8/8/8/3pP3/8/8/8/8", "e5d6", nullptr},
      {"5r2/4P3/8/8/8/8/8/8", "e7f8", nullptr},
  };
  for (const MoveCase& c : cases) {
    set_board(c.before, WHITE);
    TBOARD saved;
    SAVEBD(saved);
    MAKEMOVE(std::string(c.move));
    RESTOREBD(saved);
    EXPECT_EQ(board_placement(), c.before) << c.move;
  }
}
