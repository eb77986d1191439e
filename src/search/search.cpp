// The search's globals, and the move choice: the search's root move turned into the
// engine's reported and played move.
#include "search/search.h"

#include "board/board.h"
#include "platform/lines.h"

std::int64_t LEVEL = 0, MAXLEVEL = 5, SCORE = 0;
std::int64_t BESTA[8], BESTB[8], BESTX[8], BESTY[8];
std::uint64_t SEARCHNODES = 0;

void CHOOSEMOVE(std::int64_t& fromcolumn, std::int64_t& fromrow, std::int64_t& tocolumn,
                std::int64_t& torow) {
  EVALUATE(ACTIVECOLOR, -ACTIVECOLOR * NOMOVESCORE);
  fromcolumn = BESTA[1];
  fromrow = BESTB[1];
  tocolumn = BESTX[1];
  torow = BESTY[1];
  if (!FINDLEGAL(fromcolumn, fromrow, tocolumn, torow)) {
    PRINTREPLY("bestmove 0000");
    fromcolumn = -1;
  }
}

void REPORTBESTMOVE(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn,
                    std::int64_t torow) {
  if (fromcolumn < 0) return;
  const std::int64_t moved = BOARD[fromrow][fromcolumn];
  const bool promotes = (moved == PAWNVALUE || moved == -PAWNVALUE) && (torow == 0 || torow == 7);
  PRINTREPLY("bestmove " + COORDTOSTR(fromcolumn, fromrow, tocolumn, torow) +
             (promotes ? "q" : ""));
  MAKEMOVE(fromcolumn, fromrow, tocolumn, torow);
  ACTIVECOLOR = -ACTIVECOLOR;
}
