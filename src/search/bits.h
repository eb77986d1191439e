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

// The number of squares in a mask, with the target's own population count where it has one:
// POPCNT where the compiler may use it, i64.popcnt in WebAssembly, NEON's CNT on ARM (every
// 64-bit ARM; 32-bit ARM when built for NEON). Elsewhere the compiler's builtin is a library
// call, and this is a handful of inline instructions.
inline int COUNTSQUARES(std::uint64_t mask) {
#if defined(__POPCNT__) || defined(__wasm__) || defined(__ARM_NEON)
  return __builtin_popcountll(mask);
#else
  mask -= (mask >> 1) & 0x5555555555555555ULL;
  mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
  mask = (mask + (mask >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((mask * 0x0101010101010101ULL) >> 56);
#endif
}
