#include "support/decision.h"

#include "search/search.h"
#include "support/capture.h"

bool TDECISION::operator==(const TDECISION& other) const {
  return announced == other.announced && root == other.root && legal == other.legal &&
         (!legal || move == other.move);
}

TDECISION DECIDE(const std::function<void()>& search) {
  TDECISION d{capture_output(search), ROOTMOVE(), false, {}};
  d.move = d.root;
  d.legal = FINDLEGAL(d.move);
  return d;
}
