// The search's globals, and the move choice: the search's root move confirmed or replaced by
// the legality filter.
#include "search/search.h"

std::int64_t LEVEL = 0, MAXLEVEL = 5, SCORE = 0;
std::int64_t BESTA[8], BESTB[8], BESTX[8], BESTY[8];
std::uint64_t SEARCHNODES = 0;

TMOVE ROOTMOVE() {
  return {BESTA[1], BESTB[1], BESTX[1], BESTY[1]};
}

std::optional<TMOVE> CHOOSEMOVE(TROOTMOVELISTENER rootmove) {
  EVALUATE(ACTIVECOLOR, -ACTIVECOLOR * NOMOVESCORE, rootmove);
  TMOVE move = ROOTMOVE();
  if (!FINDLEGAL(move)) return std::nullopt;
  return move;
}
