// Pseudo-legal destinations of one piece, in the fixed order of its step table.
#include "board/board.h"

namespace {

void APPEND(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
            std::int64_t targetrows[], std::int64_t& last) {
  ++last;
  targetcolumns[last] = column;
  targetrows[last] = row;
}

// A destination for a non-pawn: on the board and not holding a piece of the mover's colour.
bool OPENTO(std::int64_t column, std::int64_t row, std::int64_t side) {
  return ONBOARD(column, row) && SIGN(BOARD[row][column]) != side;
}

// Walks from (column, row) in each direction of the table until the edge or the first piece,
// listing empty squares and an enemy piece that ends the walk.
template <std::size_t N>
void SLIDE(const STEP (&directions)[N], std::int64_t column, std::int64_t row,
           std::int64_t targetcolumns[], std::int64_t targetrows[], std::int64_t& last) {
  const std::int64_t side = SIGN(BOARD[row][column]);
  for (const STEP& step : directions) {
    for (std::int64_t i = 1; i <= 7; ++i) {
      const std::int64_t x = column + i * step.dc, y = row + i * step.dr;
      if (!ONBOARD(x, y)) break;
      if (SIGN(BOARD[y][x]) != side) APPEND(x, y, targetcolumns, targetrows, last);
      if (BOARD[y][x] != 0) break;
    }
  }
}

// Tests each square of the table once: knights and kings.
template <std::size_t N>
void LEAP(const STEP (&steps)[N], std::int64_t column, std::int64_t row,
          std::int64_t targetcolumns[], std::int64_t targetrows[], std::int64_t& last) {
  const std::int64_t side = SIGN(BOARD[row][column]);
  for (const STEP& step : steps) {
    const std::int64_t x = column + step.dc, y = row + step.dr;
    if (OPENTO(x, y, side)) APPEND(x, y, targetcolumns, targetrows, last);
  }
}

}  // namespace

void PAWN(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
          std::int64_t targetrows[], std::int64_t& last) {
  const std::int64_t side = SIGN(BOARD[row][column]);
  const std::int64_t ahead = row - side;  // White moves toward row 0
  // Captures, toward file a first: only onto a piece of the other colour.
  for (std::int64_t dc : {-1, +1}) {
    const std::int64_t x = column + dc;
    if (ONBOARD(x, ahead) && SIGN(BOARD[ahead][x]) == -side)
      APPEND(x, ahead, targetcolumns, targetrows, last);
  }
  if (!ONBOARD(column, ahead) || BOARD[ahead][column] != 0) return;
  APPEND(column, ahead, targetcolumns, targetrows, last);
  const bool onstartrow = (side > 0 && row == 6) || (side < 0 && row == 1);
  if (onstartrow && BOARD[row - 2 * side][column] == 0)
    APPEND(column, row - 2 * side, targetcolumns, targetrows, last);
}

void KNIGHT(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
            std::int64_t targetrows[], std::int64_t& last) {
  LEAP(KNIGHTSTEPS, column, row, targetcolumns, targetrows, last);
}

void BISHOP(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
            std::int64_t targetrows[], std::int64_t& last) {
  SLIDE(DIAGONALS, column, row, targetcolumns, targetrows, last);
}

void ROOK(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
          std::int64_t targetrows[], std::int64_t& last) {
  SLIDE(LINES, column, row, targetcolumns, targetrows, last);
}

void QUEEN(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
           std::int64_t targetrows[], std::int64_t& last) {
  BISHOP(column, row, targetcolumns, targetrows, last);
  ROOK(column, row, targetcolumns, targetrows, last);
}

void KING(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
          std::int64_t targetrows[], std::int64_t& last) {
  LEAP(KINGSTEPS, column, row, targetcolumns, targetrows, last);
}

void MOVELIST(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
              std::int64_t targetrows[], std::int64_t& last) {
  last = -1;
  const std::int64_t value = BOARD[row][column];
  switch (value < 0 ? -value : value) {
    case PAWNVALUE:
      PAWN(column, row, targetcolumns, targetrows, last);
      break;
    case KNIGHTVALUE:
      KNIGHT(column, row, targetcolumns, targetrows, last);
      break;
    case BISHOPVALUE:
      BISHOP(column, row, targetcolumns, targetrows, last);
      break;
    case ROOKVALUE:
      ROOK(column, row, targetcolumns, targetrows, last);
      break;
    case QUEENVALUE:
      QUEEN(column, row, targetcolumns, targetrows, last);
      break;
    default:
      KING(column, row, targetcolumns, targetrows, last);
      break;
  }
}
