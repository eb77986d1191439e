// Coordinates, move text, square letters and the board display: the conventions every other
// part relies on.
#include <gtest/gtest.h>

#include <array>

#include "board/board.h"
#include "support/capture.h"
#include "support/positions.h"

// Pins down how squares and pieces are written: moves give the column, then the row, both from 0,
// while BOARD takes the row first, and row 0 is rank 8. The tests write the global BOARD and
// ACTIVECOLOR without restoring them, so a test must set what it reads.
TEST(StartPosition, LoadsTheTableAndGivesWhiteTheMove) {
  // Dirties an empty square and the turn first, so that a STARTPOS that left either alone would
  // fail.
  BOARD[3][3] = 900;
  ACTIVECOLOR = BLACK;
  STARTPOS();
  EXPECT_EQ(BOARD[0][4], -5000);
  EXPECT_EQ(BOARD[7][3], 900);
  EXPECT_EQ(BOARD[1][0], -100);
  EXPECT_EQ(BOARD[6][7], 100);
  for (int row = 2; row <= 5; ++row)
    for (int column = 0; column <= 7; ++column)
      EXPECT_EQ(BOARD[row][column], 0);
  EXPECT_EQ(ACTIVECOLOR, WHITE);
}

TEST(MoveText, CoordinatesToText) {
  EXPECT_EQ(COORDTOSTR(4, 6, 4, 4), "e2e4");
  EXPECT_EQ(COORDTOSTR(0, 0, 7, 7), "a8h1");
  EXPECT_EQ(COORDTOSTR(6, 0, 5, 2), "g8f6");
}

TEST(MoveText, TextToCoordinatesReadsFourCharactersUnchecked) {
  struct Case {
    std::string text;
    std::int64_t expected[4];
  } cases[] = {
      {"e7e8q", {4, 1, 4, 0}},  // the fifth character is ignored
      {"a1h8", {0, 7, 7, 0}},
      {"i9a0", {8, -1, 0, 8}},  // no checks: off-board letters and digits convert all the same
  };
  for (const Case& c : cases) {
    std::int64_t got[4];
    // For "i9a0" the first column is 'i' - 'a' = 8 and the first row 8 - 9 = -1.
    STRTOCOORD(c.text, got[0], got[1], got[2], got[3]);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(got[i], c.expected[i]) << c.text << " value " << i;
  }
}

TEST(SquareLetter, PiecesAndAnythingElse) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "."},    {100, "P"},  {270, "N"},   {300, "B"},  {500, "R"},
      {900, "Q"},  {5000, "K"}, {-100, "p"},  {-270, "n"}, {-300, "b"},
      {-500, "r"}, {-900, "q"}, {-5000, "k"}, {450, "."},  {-1, "."},
  };
  for (const auto& [value, letter] : cases) {
    BOARD[2][5] = value;
    EXPECT_EQ(MAN(5, 2), letter) << value;
  }
}

// The board display written out whole. The transcripts expect their boards as BOARDLINE
// makes them, so this is where its format is pinned: the frame, the blank lines, a rank's
// digit at both ends, one blank after every square, both colours' letters and the empty dots.
TEST(BoardDisplay, TwelveLinesRankEightFirstPrintedAsReplies) {
  const std::string placement = "r3k2r/1P6/8/8/3q4/8/6p1/R3K2N";
  const std::array<std::string, BOARDLINECOUNT> expected = {
      "info string +   A B C D E F G H   +",
      "info string",
      "info string 8   r . . . k . . r   8",
      "info string 7   . P . . . . . .   7",
      "info string 6   . . . . . . . .   6",
      "info string 5   . . . . . . . .   5",
      "info string 4   . . . q . . . .   4",
      "info string 3   . . . . . . . .   3",
      "info string 2   . . . . . . p .   2",
      "info string 1   R . . . K . . N   1",
      "info string",
      "info string +   A B C D E F G H   +",
  };
  std::string printed;
  for (int index = 0; index < BOARDLINECOUNT; ++index) {
    EXPECT_EQ(BOARDLINE(placement_letters(placement), index), expected[index]) << index;
    printed += expected[index] + "\r\n";
  }
  set_board(placement, BLACK);
  EXPECT_EQ(capture_output(SHOWBD), printed);
}
