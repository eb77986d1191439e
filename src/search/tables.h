// The search's compile-time tables: every destination of a piece on every square, in the
// order the move generators list them, as square lists and as 64-bit masks, and the worth
// of landing on each square. They are derived from the board's step tables, which remain
// the one place that states the order.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/board.h"

namespace SEARCHTABLES {

// Squares are numbered row * 8 + column: a8 is 0, h1 is 63. The search scans from 63 down.
constexpr int COLUMNOF(int square) {
  return square & 7;
}
constexpr int ROWOF(int square) {
  return square >> 3;
}
constexpr int APART(int a, int b) {
  return a > b ? a - b : b - a;
}

// Every destination of one piece on one square, in list order, for pieces whose moves
// do not depend on the position except for where they stop.
struct TTARGETS {
  std::uint8_t count[64][8] = {};       // per direction (leapers use direction 0)
  std::uint8_t squares[64][8][8] = {};  // leapers list all their squares under direction 0
};

template <std::size_t N>
constexpr TTARGETS RAYTABLE(const STEP (&directions)[N]) {
  TTARGETS table;
  for (int from = 0; from < 64; ++from) {
    for (std::size_t d = 0; d < N; ++d) {
      std::int64_t x = COLUMNOF(from) + directions[d].dc, y = ROWOF(from) + directions[d].dr;
      for (; ONBOARD(x, y); x += directions[d].dc, y += directions[d].dr)
        table.squares[from][d][table.count[from][d]++] = static_cast<std::uint8_t>(y * 8 + x);
    }
  }
  return table;
}

template <std::size_t N>
constexpr TTARGETS LEAPTABLE(const STEP (&steps)[N]) {
  TTARGETS table;
  for (int from = 0; from < 64; ++from) {
    for (const STEP& step : steps) {
      const std::int64_t x = COLUMNOF(from) + step.dc, y = ROWOF(from) + step.dr;
      if (ONBOARD(x, y))
        table.squares[from][0][table.count[from][0]++] = static_cast<std::uint8_t>(y * 8 + x);
    }
  }
  return table;
}

// Diagonals first, then lines: a queen walks like a bishop and then like a rook.
constexpr STEP QUEENDIRECTIONS[8] = {DIAGONALS[0], DIAGONALS[1], DIAGONALS[2], DIAGONALS[3],
                                     LINES[0],     LINES[1],     LINES[2],     LINES[3]};
constexpr TTARGETS QUEENRAYS = RAYTABLE(QUEENDIRECTIONS);
constexpr TTARGETS KNIGHTTARGETS = LEAPTABLE(KNIGHTSTEPS);
constexpr TTARGETS KINGTARGETS = LEAPTABLE(KINGSTEPS);

// 8 - d: how much landing on a square is worth to the side that moves there.
constexpr std::array<std::int32_t, 64> CENTREWORTH = [] {
  std::array<std::int32_t, 64> worth{};
  for (int square = 0; square < 64; ++square)
    worth[square] = 8 - APART(COLUMNOF(square), 4) - APART(ROWOF(square), 4);
  return worth;
}();

// The same destinations as squares of a 64-bit mask (bit n is square n), for the deepest
// level, which often only needs to know how many moves a piece has and whether any of them
// could beat the best so far.
struct TMASKS {
  std::uint64_t ray[64][8] = {};  // the squares of each ray of QUEENRAYS
  bool increasing[8] = {};        // along the ray, square numbers grow
  std::uint64_t knight[64] = {};
  std::uint64_t king[64] = {};
  std::uint64_t pawncaptures[2][64] = {};  // [0] White, [1] Black
  std::uint64_t pawnstep[2][64] = {};      // the square ahead, if on the board
  std::uint64_t pawndouble[2][64] = {};    // two squares ahead, from the start row only
  std::uint64_t worthmore[9] = {};         // [b]: squares worth more than b, for b = 0..8
};

constexpr std::uint64_t BIT(int square) {
  return std::uint64_t{1} << square;
}

constexpr TMASKS MASKS = [] {
  TMASKS masks;
  for (int d = 0; d < 8; ++d) {
    const STEP step = QUEENDIRECTIONS[d];
    masks.increasing[d] = step.dr > 0 || (step.dr == 0 && step.dc > 0);
  }
  for (int from = 0; from < 64; ++from) {
    for (int d = 0; d < 8; ++d)
      for (int i = 0; i < QUEENRAYS.count[from][d]; ++i)
        masks.ray[from][d] |= BIT(QUEENRAYS.squares[from][d][i]);
    for (int i = 0; i < KNIGHTTARGETS.count[from][0]; ++i)
      masks.knight[from] |= BIT(KNIGHTTARGETS.squares[from][0][i]);
    for (int i = 0; i < KINGTARGETS.count[from][0]; ++i)
      masks.king[from] |= BIT(KINGTARGETS.squares[from][0][i]);
    for (int side = 0; side < 2; ++side) {
      const int ahead = ROWOF(from) + (side == 0 ? -1 : 1), column = COLUMNOF(from);
      if (ahead < 0 || ahead > 7) continue;
      if (column > 0) masks.pawncaptures[side][from] |= BIT(ahead * 8 + column - 1);
      if (column < 7) masks.pawncaptures[side][from] |= BIT(ahead * 8 + column + 1);
      masks.pawnstep[side][from] = BIT(ahead * 8 + column);
      if (ROWOF(from) == (side == 0 ? 6 : 1))
        masks.pawndouble[side][from] = BIT((ahead + (side == 0 ? -1 : 1)) * 8 + column);
    }
    for (int b = 0; b < 9; ++b)
      if (CENTREWORTH[from] > b) masks.worthmore[b] |= BIT(from);
  }
  return masks;
}();

// [from][to]: the ray of MASKS.ray[from] that holds to, or -1 when none does.
constexpr auto DIRECTIONOF = [] {
  std::array<std::array<std::int8_t, 64>, 64> direction{};
  for (int from = 0; from < 64; ++from) {
    direction[from].fill(-1);
    for (int d = 0; d < 8; ++d)
      for (int to = 0; to < 64; ++to)
        if (MASKS.ray[from][d] & BIT(to)) direction[from][to] = static_cast<std::int8_t>(d);
  }
  return direction;
}();

}  // namespace SEARCHTABLES
