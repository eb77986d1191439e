// The engine's search: what a move gains (what it takes plus the worth of its square), and
// the highest gain among a set of destinations.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "search/position.h"

namespace ALPHABETA {

inline std::int32_t MAGNITUDE(std::int32_t value) {
  return value < 0 ? -value : value;
}

// What a move onto to is worth to the side that makes it: what it takes plus 8 - d.
inline std::int32_t GAIN(int to) {
  return MAGNITUDE(P.square[to]) + CENTREWORTH[to];
}

// The squares worth exactly w (8 - d = w), for w = 0 up to the most a quiet move gains.
inline constexpr std::array<std::uint64_t, MOSTQUIETGAIN + 1> WORTHIS = [] {
  std::array<std::uint64_t, MOSTQUIETGAIN + 1> squares{};
  for (int square = 0; square < 64; ++square)
    squares[CENTREWORTH[square]] |= BIT(square);
  return squares;
}();

constexpr std::uint64_t FILEA = 0x0101010101010101ULL, FILEH = 0x8080808080808080ULL;
constexpr std::uint64_t ROW2 = 0x0000000000ff0000ULL, ROW5 = 0x0000ff0000000000ULL;

// Where side's pawns can go: their captures onto enemy squares, and their steps onto empty
// squares. White pawns go toward row 0 (square numbers fall by 8), Black's toward row 7.
inline std::uint64_t PAWNMOVES(std::int32_t side, std::uint64_t pawns, std::uint64_t enemy,
                               std::uint64_t empty) {
  std::uint64_t captures, steps;
  if (side > 0) {
    captures = (((pawns & ~FILEA) >> 9) | ((pawns & ~FILEH) >> 7)) & enemy;
    steps = (pawns >> 8) & empty;
    steps |= ((steps & ROW5) >> 8) & empty;
  } else {
    captures = (((pawns & ~FILEA) << 7) | ((pawns & ~FILEH) << 9)) & enemy;
    steps = (pawns << 8) & empty;
    steps |= ((steps & ROW2) << 8) & empty;
  }
  return captures | steps;
}

// The highest gain of moves to the squares of reach (of the side whose enemy is enemy), or
// NOMOVE without one. A capture gains more than any move to an empty square, so it is a
// capture's when there is one, else the best worth of an empty square. The piece on each
// enemy square is P's, except on arrival, where it is arrived (when arrival is a square).
inline std::int32_t HIGHESTGAIN(std::uint64_t reach, std::uint64_t enemy, std::uint64_t empty,
                                std::uint64_t arrival = 0, std::int32_t arrived = 0) {
  std::uint64_t captures = reach & enemy;
  if (captures != 0) {
    std::int32_t best = 0;
    if (captures & arrival) best = arrived + CENTREWORTH[LOWESTSQUARE(arrival)];
    for (captures &= ~arrival; captures != 0; captures &= captures - 1)
      best = std::max(best, GAIN(LOWESTSQUARE(captures)));
    return best;
  }
  const std::uint64_t moves = reach & empty;
  if (moves == 0) return NOMOVE;
  std::int32_t worth = MOSTQUIETGAIN;
  while ((moves & WORTHIS[worth]) == 0)
    --worth;
  return worth;
}

}  // namespace ALPHABETA
