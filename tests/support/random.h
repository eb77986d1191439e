// The one small random-number generator of the tests and the benchmark: seeded, and the same
// on every machine, so that every run plays the same games.
#pragma once

#include <cstdint>

struct TRANDOM {
  std::uint64_t state;
  // A number from 0 to n - 1.
  std::uint64_t below(std::uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  }
};
