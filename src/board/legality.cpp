// Check detection and the legality filter that confirms or replaces the search's choice.
#include "board/board.h"

bool INCHECK() {
  // One entry more than a piece can fill, as this test has always kept.
  std::int64_t targetcolumns[TARGETCAPACITY + 1], targetrows[TARGETCAPACITY + 1], last;
  for (std::int64_t row = 0; row <= 7; ++row) {
    for (std::int64_t column = 0; column <= 7; ++column) {
      if (BOARD[row][column] * ACTIVECOLOR >= 0) continue;  // empty, or the side to move
      MOVELIST(column, row, targetcolumns, targetrows, last);
      for (std::int64_t k = 0; k <= last; ++k) {
        if (BOARD[targetrows[k]][targetcolumns[k]] * ACTIVECOLOR == KINGVALUE) return true;
      }
    }
  }
  return false;
}

// Whether the move leaves the mover's own king unattacked; the board is put back whole.
static bool KEEPSKINGSAFE(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn,
                          std::int64_t torow) {
  TBOARD saved;
  SAVEBD(saved);
  MAKEMOVE(fromcolumn, fromrow, tocolumn, torow);
  const bool safe = !INCHECK();
  RESTOREBD(saved);
  return safe;
}

bool FINDLEGAL(std::int64_t& fromcolumn, std::int64_t& fromrow, std::int64_t& tocolumn,
               std::int64_t& torow) {
  std::int64_t first[4] = {-1, -1, -1, -1};
  std::int64_t targetcolumns[TARGETCAPACITY], targetrows[TARGETCAPACITY], last;
  // Scan from a8 toward h1; the first legal move met is the replacement.
  for (std::int64_t row = 0; row <= 7; ++row) {
    for (std::int64_t column = 0; column <= 7; ++column) {
      if (SIGN(BOARD[row][column]) != ACTIVECOLOR) continue;
      MOVELIST(column, row, targetcolumns, targetrows, last);
      for (std::int64_t k = 0; k <= last; ++k) {
        const std::int64_t tx = targetcolumns[k], ty = targetrows[k];
        if (!KEEPSKINGSAFE(column, row, tx, ty)) continue;
        if (fromcolumn == column && fromrow == row && tocolumn == tx && torow == ty) return true;
        if (first[0] < 0) {
          first[0] = column;
          first[1] = row;
          first[2] = tx;
          first[3] = ty;
        }
      }
    }
  }
  if (first[0] < 0) return false;
  fromcolumn = first[0];
  fromrow = first[1];
  tocolumn = first[2];
  torow = first[3];
  return true;
}
