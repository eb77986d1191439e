// Check detection and the legality filter that confirms or replaces the search's choice.
#include <optional>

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
static bool KEEPSKINGSAFE(const TMOVE& move) {
  TBOARD saved;
  SAVEBD(saved);
  MAKEMOVE(move);
  const bool safe = !INCHECK();
  RESTOREBD(saved);
  return safe;
}

bool FINDLEGAL(TMOVE& move) {
  std::optional<TMOVE> first;
  std::int64_t targetcolumns[TARGETCAPACITY], targetrows[TARGETCAPACITY], last;
  // Scan from a8 toward h1; the first legal move met is the replacement.
  for (std::int64_t row = 0; row <= 7; ++row) {
    for (std::int64_t column = 0; column <= 7; ++column) {
      if (SIGN(BOARD[row][column]) != ACTIVECOLOR) continue;
      MOVELIST(column, row, targetcolumns, targetrows, last);
      for (std::int64_t k = 0; k <= last; ++k) {
        const TMOVE legal = {column, row, targetcolumns[k], targetrows[k]};
        if (!KEEPSKINGSAFE(legal)) continue;
        if (legal == move) return true;
        if (!first) first = legal;
      }
    }
  }
  if (!first) return false;
  move = *first;
  return true;
}
