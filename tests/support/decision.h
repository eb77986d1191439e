// What a search decides, which is all that anything outside it can see: the lines it prints,
// the root entry of the best-move tables it leaves (written, or kept from before), and the
// move the legality filter makes of that entry. The tests and the benchmark's verification
// hold the engine's search to the plain search by it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TDECISION {
  std::string announced;
  std::int64_t root[4];
  bool legal;            // the legality filter found a legal move
  std::int64_t move[4];  // that move, when legal
  bool operator==(const TDECISION& other) const;
};

// Runs search on BOARD and returns what it decided. BOARD is as it was afterwards.
TDECISION DECIDE(const std::function<void()>& search);
