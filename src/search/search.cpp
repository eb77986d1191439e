// The fixed-depth search over pseudo-legal moves, played in place on BOARD.
#include "search/search.h"

#include "board/board.h"
#include "driver/lines.h"

std::int64_t LEVEL = 0;
std::int64_t MAXLEVEL = 5;
std::int64_t SCORE = 0;
std::int64_t BESTA[8], BESTB[8], BESTX[8], BESTY[8];
std::uint64_t SEARCHNODES = 0;

std::int64_t EVALUATE(std::int64_t side, std::int64_t bound) {
  ++LEVEL;
  std::int64_t best = side * 10000;
  std::int64_t targetcolumns[TARGETCAPACITY], targetrows[TARGETCAPACITY], last;
  // Scan from h1 toward a8.
  for (std::int64_t row = 7; row >= 0; --row) {
    for (std::int64_t column = 7; column >= 0; --column) {
      if (SIGN(BOARD[row][column]) != side) continue;
      MOVELIST(column, row, targetcolumns, targetrows, last);
      for (std::int64_t k = 0; k <= last; ++k) {
        const std::int64_t tx = targetcolumns[k], ty = targetrows[k];
        if (LEVEL == 1) PRINTREPLY("info currmove " + COORDTOSTR(column, row, tx, ty));
        ++SEARCHNODES;
        const std::int64_t savedscore = SCORE;
        const std::int64_t moved = BOARD[row][column];
        const std::int64_t captured = BOARD[ty][tx];
        MAKEMOVE(column, row, tx, ty);
        const std::int64_t d = (tx > 4 ? tx - 4 : 4 - tx) + (ty > 4 ? ty - 4 : 4 - ty);
        if (LEVEL < MAXLEVEL) SCORE += EVALUATE(-side, best - captured + (8 - d) * side);
        SCORE += captured + side * (d - 8);
        const bool improves = side > 0 ? SCORE < best : SCORE > best;
        if (improves) {
          BESTA[LEVEL] = column;
          BESTB[LEVEL] = row;
          BESTX[LEVEL] = tx;
          BESTY[LEVEL] = ty;
          best = SCORE;
        }
        // Take the move back: only its two squares changed (no castling or en passant
        // is ever listed, and a promoted pawn goes back as the pawn).
        BOARD[row][column] = moved;
        BOARD[ty][tx] = captured;
        SCORE = savedscore;
        if (improves && (side > 0 ? best <= bound : best >= bound)) {
          --LEVEL;
          return best;
        }
      }
    }
  }
  --LEVEL;
  return best;
}
