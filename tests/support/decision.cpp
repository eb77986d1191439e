#include "support/decision.h"

#include <cstring>

#include "board/board.h"
#include "search/search.h"
#include "support/capture.h"

bool TDECISION::operator==(const TDECISION& other) const {
  return announced == other.announced && std::memcmp(root, other.root, sizeof root) == 0 &&
         legal == other.legal && (!legal || std::memcmp(move, other.move, sizeof move) == 0);
}

TDECISION DECIDE(const std::function<void()>& search) {
  TDECISION d{capture_output(search), {BESTA[1], BESTB[1], BESTX[1], BESTY[1]}, false, {}};
  std::memcpy(d.move, d.root, sizeof d.root);
  d.legal = FINDLEGAL(d.move[0], d.move[1], d.move[2], d.move[3]);
  return d;
}
