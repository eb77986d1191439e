/*
 * Depth-limited minimax with one bound: White (side > 0) seeks the lowest SCORE, Black the
 * highest. Each call raises LEVEL, records its best move under it, and leaves BOARD, SCORE and
 * LEVEL as it found them.
 */
#include "plain_search.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "search/search.h"

std::int64_t PLAINEVALUATE(std::int64_t side, std::int64_t bound, std::uint64_t& nodes) {
  ++LEVEL;
  // The worst value for side, returned unchanged when it has no moves.
  std::int64_t best = side * 10000;
  std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last;
  for (std::int64_t row = 7; row >= 0; --row) {
    for (std::int64_t column = 7; column >= 0; --column) {
      if (SIGN(BOARD[row][column]) != side) continue;
      MOVELIST(column, row, columns, rows, last);
      for (std::int64_t k = 0; k <= last; ++k) {
        const std::int64_t tx = columns[k], ty = rows[k];
        if (LEVEL == 1)
          std::printf("info currmove %s\r\n", COORDTOSTR(column, row, tx, ty).c_str());
        ++nodes;
        const std::int64_t saved = SCORE, moved = BOARD[row][column], captured = BOARD[ty][tx];
        MAKEMOVE(column, row, tx, ty);
        const std::int64_t d = std::abs(4 - tx) + std::abs(4 - ty);
        // The reply's bound is best less this move's own worth; once the reply reaches it, the
        // total cannot beat best.
        if (LEVEL < MAXLEVEL)
          SCORE += PLAINEVALUATE(-side, best - captured + (8 - d) * side, nodes);
        // White moving to an empty e4 (d = 0) adds -8.
        SCORE += captured + side * (d - 8);
        const bool improves = (side > 0 && SCORE < best) || (side < 0 && SCORE > best);
        if (improves) {
          BESTA[LEVEL] = column;
          BESTB[LEVEL] = row;
          BESTX[LEVEL] = tx;
          BESTY[LEVEL] = ty;
          best = SCORE;
        }
        BOARD[row][column] = moved;
        BOARD[ty][tx] = captured;
        SCORE = saved;
        if (improves && ((side > 0 && best <= bound) || (side < 0 && best >= bound))) {
          --LEVEL;
          return best;
        }
      }
    }
  }
  --LEVEL;
  return best;
}
