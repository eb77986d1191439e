// Playing one move on BOARD, and copying the whole board for a full take-back.
#include "board/board.h"

void MAKEMOVE(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn,
              std::int64_t torow) {
  const std::int64_t moved = BOARD[fromrow][fromcolumn];
  const std::int64_t side = SIGN(moved);
  const std::int64_t kind = moved * side;

  // A pawn stepping sideways onto an empty square takes the pawn beside it.
  if (kind == PAWNVALUE && tocolumn != fromcolumn && BOARD[torow][tocolumn] == 0) {
    BOARD[fromrow][tocolumn] = 0;
  }

  BOARD[torow][tocolumn] = moved;
  BOARD[fromrow][fromcolumn] = 0;

  // Both end rows promote, for either colour; the queen keeps the pawn's sign.
  if (BOARD[torow][tocolumn] == moved && kind == PAWNVALUE && (torow == 0 || torow == 7)) {
    BOARD[torow][tocolumn] *= 9;
  }

  // A king moving two columns brings the corner piece across it: castling.
  const std::int64_t distance =
      tocolumn > fromcolumn ? tocolumn - fromcolumn : fromcolumn - tocolumn;
  if (kind == KINGVALUE && distance == 2) {
    if (tocolumn == 6) {
      BOARD[torow][5] = BOARD[torow][7];
      BOARD[torow][7] = 0;
    } else if (tocolumn == 2) {
      BOARD[torow][3] = BOARD[torow][0];
      BOARD[torow][0] = 0;
    }
  }
}

// The piece a promotion letter asks for, or 0 to keep the queen.
static std::int64_t PROMOTIONKIND(char letter) {
  switch (letter) {
    case 'n':
      return KNIGHTVALUE;
    case 'b':
      return BISHOPVALUE;
    case 'r':
      return ROOKVALUE;
    default:
      return 0;
  }
}

void MAKEMOVE(const TMOVE& move) {
  MAKEMOVE(move.fromcolumn, move.fromrow, move.tocolumn, move.torow);
}

void MAKEMOVE(std::string_view text) {
  std::int64_t fromcolumn, fromrow, tocolumn, torow;
  STRTOCOORD(text, fromcolumn, fromrow, tocolumn, torow);
  const bool pawnmoved = SIGN(BOARD[fromrow][fromcolumn]) * BOARD[fromrow][fromcolumn] == PAWNVALUE;
  MAKEMOVE(fromcolumn, fromrow, tocolumn, torow);

  // Only a pawn that has just become a queen takes the letter: on any other
  // move it would turn a real queen into another piece.
  std::int64_t& arrived = BOARD[torow][tocolumn];
  const std::int64_t kind = PROMOTIONKIND(text.size() == 5 ? text[4] : 'q');
  if (pawnmoved && SIGN(arrived) * arrived == QUEENVALUE && kind != 0) {
    arrived = SIGN(arrived) * kind;
  }
}

void SAVEBD(TBOARD& copy) {
  for (std::int64_t row = 0; row <= 7; ++row)
    for (std::int64_t column = 0; column <= 7; ++column)
      copy[row][column] = BOARD[row][column];
}

void RESTOREBD(const TBOARD& copy) {
  for (std::int64_t row = 0; row <= 7; ++row)
    for (std::int64_t column = 0; column <= 7; ++column)
      BOARD[row][column] = copy[row][column];
}
