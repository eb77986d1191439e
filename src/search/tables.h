// The searches' compile-time tables: every destination of a piece on every square, in the
// order the move generators list them, as square lists and as 64-bit masks, and the worth
// of landing on each square. They are derived from the board's step tables, which remain
// the one place that states the order. Each table is defined once for the whole program
// (inline constexpr), however many files use it.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "search/bits.h"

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
inline constexpr STEP QUEENDIRECTIONS[8] = {DIAGONALS[0], DIAGONALS[1], DIAGONALS[2], DIAGONALS[3],
                                            LINES[0],     LINES[1],     LINES[2],     LINES[3]};
inline constexpr TTARGETS QUEENRAYS = RAYTABLE(QUEENDIRECTIONS);
inline constexpr TTARGETS KNIGHTTARGETS = LEAPTABLE(KNIGHTSTEPS);
inline constexpr TTARGETS KINGTARGETS = LEAPTABLE(KINGSTEPS);

// The most a move to an empty square can gain: 8 - d with d = 0, landing on e4. A capture
// gains at least a pawn's 100, so any capture gains more than any move to an empty square.
inline constexpr int MOSTQUIETGAIN = 8;

// 8 - d: how much landing on a square is worth to the side that moves there.
inline constexpr std::array<std::int32_t, 64> CENTREWORTH = [] {
  std::array<std::int32_t, 64> worth{};
  for (int square = 0; square < 64; ++square)
    worth[square] = MOSTQUIETGAIN - APART(COLUMNOF(square), 4) - APART(ROWOF(square), 4);
  return worth;
}();

// The same destinations as squares of a 64-bit mask (bit n is square n), for the searches
// that ask where pieces reach rather than list their moves one by one.
struct TMASKS {
  std::uint64_t ray[64][8] = {};  // the squares of each ray of QUEENRAYS
  bool increasing[8] = {};        // along the ray, square numbers grow
  std::uint64_t knight[64] = {};
  std::uint64_t king[64] = {};
  std::uint64_t pawncaptures[2][64] = {};  // [0] White, [1] Black
  std::uint64_t pawnstep[2][64] = {};      // the square ahead, if on the board
  std::uint64_t pawndouble[2][64] = {};    // two squares ahead, from the start row only
};

inline constexpr TMASKS MASKS = [] {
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
  }
  return masks;
}();

// The squares of ray d from a square up to and including the first piece on it. A ray
// without one ends on a square past which it has nothing (h1 going up, a8 going down), so
// the same cut leaves it whole; no branch is needed.
inline std::uint64_t RAYREACH(int from, int d, std::uint64_t occupied) {
  const std::uint64_t ray = MASKS.ray[from][d], pieces = ray & occupied;
  const int stop =
      MASKS.increasing[d] ? LOWESTSQUARE(pieces | BIT(63)) : HIGHESTSQUARE(pieces | BIT(0));
  return ray ^ MASKS.ray[stop][d];
}

// Where a bishop (the diagonals) and where a rook (the lines) attack from a square.
inline std::uint64_t DIAGONALREACH(int from, std::uint64_t occupied) {
  return RAYREACH(from, 0, occupied) | RAYREACH(from, 1, occupied) | RAYREACH(from, 2, occupied) |
         RAYREACH(from, 3, occupied);
}
inline std::uint64_t LINEREACH(int from, std::uint64_t occupied) {
  return RAYREACH(from, 4, occupied) | RAYREACH(from, 5, occupied) | RAYREACH(from, 6, occupied) |
         RAYREACH(from, 7, occupied);
}

// Calls visit(to) for every destination of the piece on from (square: a board's values by
// square number; side: the piece's colour), in the move generators' order, until visit
// returns true; then returns true. Pawns capture toward file a first, only onto a piece of
// the other colour, then step once and, from their start row, twice.
template <typename VISIT>
inline bool FOREACHTARGET(const std::int32_t* square, int from, std::int32_t side, VISIT&& visit) {
  auto walk = [&](int first, int last) {  // the rays of QUEENRAYS from first to last
    for (int d = first; d <= last; ++d) {
      const std::uint8_t* ray = QUEENRAYS.squares[from][d];
      for (int i = 0, n = QUEENRAYS.count[from][d]; i < n; ++i) {
        const std::int32_t there = square[ray[i]] * side;
        if (there > 0) break;  // own piece
        if (visit(ray[i])) return true;
        if (there != 0) break;  // enemy piece, taken
      }
    }
    return false;
  };
  auto leap = [&](const TTARGETS& table) {
    const std::uint8_t* targets = table.squares[from][0];
    for (int i = 0, n = table.count[from][0]; i < n; ++i)
      if (square[targets[i]] * side <= 0 && visit(targets[i])) return true;
    return false;
  };
  const std::int32_t kind = square[from] < 0 ? -square[from] : square[from];
  switch (kind) {
    case PAWNVALUE: {
      const int column = COLUMNOF(from), ahead = ROWOF(from) - side;
      if (ahead < 0 || ahead > 7) return false;
      const int front = ahead * 8 + column;
      if (column > 0 && square[front - 1] * side < 0 && visit(front - 1)) return true;
      if (column < 7 && square[front + 1] * side < 0 && visit(front + 1)) return true;
      if (square[front] != 0) return false;
      if (visit(front)) return true;
      const bool onstartrow = ROWOF(from) == (side > 0 ? 6 : 1);
      return onstartrow && square[front - 8 * side] == 0 && visit(front - 8 * side);
    }
    case KNIGHTVALUE:
      return leap(KNIGHTTARGETS);
    case BISHOPVALUE:
      return walk(0, 3);
    case ROOKVALUE:
      return walk(4, 7);
    case QUEENVALUE:
      return walk(0, 7);
    default:
      return leap(KINGTARGETS);
  }
}

}  // namespace SEARCHTABLES
