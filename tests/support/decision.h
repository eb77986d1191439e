// What a search decides, which is all that anything outside it can see: the lines it prints,
// the root entry of the best-move tables it leaves (written, or kept from before), and the
// move the legality filter makes of that entry. The tests and the benchmark's verification
// hold the engine's search to the plain search by it.
#pragma once

#include <functional>
#include <string>

#include "board/board.h"

struct TDECISION {
  std::string announced;
  TMOVE root;
  bool legal;  // the legality filter found a legal move
  TMOVE move;  // that move, when legal
  bool operator==(const TDECISION& other) const;
};

// Runs search on BOARD and returns what it decided. BOARD is as it was afterwards.
TDECISION DECIDE(const std::function<void()>& search);
