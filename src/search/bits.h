// Squares as bits of a 64-bit mask: bit n is square n, numbered row * 8 + column (a8 is 0,
// h1 is 63). The searches keep sets of squares this way.
#pragma once

#include <cstdint>

constexpr std::uint64_t BIT(int square) {
  return std::uint64_t{1} << square;
}

// The lowest and the highest square of a mask that holds at least one.
inline int LOWESTSQUARE(std::uint64_t mask) {
  return __builtin_ctzll(mask);
}
inline int HIGHESTSQUARE(std::uint64_t mask) {
  return 63 - __builtin_clzll(mask);
}
