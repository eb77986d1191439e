// The engine's search: its private position, squares as 64-bit masks, what a move gains.
// A TPOSITION is a copy of BOARD made when a search starts, owned by that search, which plays
// its moves on it and hands it to what reads it; BOARD itself is never touched. Values are
// relative to the side to move (higher is better).
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "search/search.h"

namespace ALPHABETA {

// Square n is row * 8 + column (a8 is 0, h1 is 63) and bit n of a mask.

constexpr int COLUMNOF(int square) {
  return square & 7;
}
constexpr int ROWOF(int square) {
  return square >> 3;
}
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

// Kinds of piece, as indexes.
enum : int { PAWNKIND, KNIGHTKIND, BISHOPKIND, ROOKKIND, QUEENKIND, KINGKIND };

constexpr int KINDOF(std::int32_t value) {  // of a piece value of either colour
  const std::int32_t m = value < 0 ? -value : value;
  return m == PAWNVALUE     ? PAWNKIND
         : m == KNIGHTVALUE ? KNIGHTKIND
         : m == BISHOPVALUE ? BISHOPKIND
         : m == ROOKVALUE   ? ROOKKIND
         : m == QUEENVALUE  ? QUEENKIND
                            : KINGKIND;
}

// Where side's pawns go: captures onto enemy squares and steps onto empty ones (two from
// the start row). White pawns go toward row 0 (square numbers fall by 8), Black's toward 7.
constexpr std::uint64_t PAWNMOVES(std::int32_t side, std::uint64_t pawns, std::uint64_t enemy,
                                  std::uint64_t empty) {
  constexpr std::uint64_t FILEA = 0x0101010101010101ULL, FILEH = 0x8080808080808080ULL;
  constexpr std::uint64_t ROW2 = 0x0000000000ff0000ULL, ROW5 = 0x0000ff0000000000ULL;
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

// Where each piece reaches on an empty board, from the board's step tables (as sets: the
// order of a generator matters only at the root, which lists its moves with MOVELIST).
struct TMASKS {
  std::uint64_t ray[64][8] = {};  // diagonals (0-3), then lines (4-7)
  bool increasing[8] = {};        // along the ray, square numbers grow
  std::uint64_t knight[64] = {}, king[64] = {};
  std::uint64_t first[64][2] = {};  // the first square of each diagonal [0] and line [1]
  // A pawn's (White's [0]): captures, the squares ahead (two from the start row), the first.
  std::uint64_t pawncaptures[2][64] = {}, pawnadvance[2][64] = {}, pawnstep[2][64] = {};
};

inline constexpr TMASKS MASKS = [] {
  TMASKS masks;
  const STEP* rays[8] = {&DIAGONALS[0], &DIAGONALS[1], &DIAGONALS[2], &DIAGONALS[3],
                         &LINES[0],     &LINES[1],     &LINES[2],     &LINES[3]};
  for (int from = 0; from < 64; ++from) {
    const int column = COLUMNOF(from), row = ROWOF(from);
    for (int d = 0; d < 8; ++d) {
      const STEP step = *rays[d];
      masks.increasing[d] = step.dr > 0 || (step.dr == 0 && step.dc > 0);
      for (std::int64_t x = column + step.dc, y = row + step.dr; ONBOARD(x, y);
           x += step.dc, y += step.dr) {
        if (masks.ray[from][d] == 0) masks.first[from][d / 4] |= BIT(static_cast<int>(y * 8 + x));
        masks.ray[from][d] |= BIT(static_cast<int>(y * 8 + x));
      }
    }
    auto leap = [&](const STEP(&steps)[8], std::uint64_t& mask) {
      for (const STEP& step : steps)
        if (ONBOARD(column + step.dc, row + step.dr))
          mask |= BIT(from + static_cast<int>(step.dr * 8 + step.dc));
    };
    leap(KNIGHTSTEPS, masks.knight[from]);
    leap(KINGSTEPS, masks.king[from]);
    for (int us = 0; us < 2; ++us) {
      masks.pawncaptures[us][from] = PAWNMOVES(1 - 2 * us, BIT(from), ~0ULL, 0);
      masks.pawnadvance[us][from] = PAWNMOVES(1 - 2 * us, BIT(from), 0, ~0ULL);
      masks.pawnstep[us][from] = masks.pawnadvance[us][from] & (BIT(from) >> 8 | BIT(from) << 8);
    }
  }
  return masks;
}();

// Ray d from a square up to and including its first piece. A ray without one ends on a
// square past which it has nothing (h1 going up, a8 going down): the same cut leaves it whole.
inline std::uint64_t RAYREACH(int from, int d, std::uint64_t occupied) {
  const std::uint64_t ray = MASKS.ray[from][d], pieces = ray & occupied;
  const int stop =
      MASKS.increasing[d] ? LOWESTSQUARE(pieces | BIT(63)) : HIGHESTSQUARE(pieces | BIT(0));
  return ray ^ MASKS.ray[stop][d];
}

// The squares of the four rays from ray FIRST on: the diagonals (0) or the lines (4).
template <int FIRST>
inline std::uint64_t RAYSREACH(int from, std::uint64_t occupied) {
  return RAYREACH(from, FIRST, occupied) | RAYREACH(from, FIRST + 1, occupied) |
         RAYREACH(from, FIRST + 2, occupied) | RAYREACH(from, FIRST + 3, occupied);
}

// Every square a piece other than a pawn attacks from a square.
inline std::uint64_t ATTACKS(int kind, int from, std::uint64_t occupied) {
  switch (kind) {
    case KNIGHTKIND:
      return MASKS.knight[from];
    case BISHOPKIND:
      return RAYSREACH<0>(from, occupied);
    case ROOKKIND:
      return RAYSREACH<4>(from, occupied);
    case QUEENKIND:
      return RAYSREACH<0>(from, occupied) | RAYSREACH<4>(from, occupied);
    default:
      return MASKS.king[from];
  }
}

// The most a move to an empty square gains: 8 - d with d = 0, landing on e4. A capture gains
// at least a pawn's 100, so any capture gains more than any move to an empty square.
inline constexpr int MOSTQUIETGAIN = 8;

// 8 - d, d being how many columns plus rows a square lies from e4 (column 4, row 4).
inline constexpr std::array<std::int32_t, 64> CENTREWORTH = [] {
  std::array<std::int32_t, 64> worth{};
  const auto apart = [](int a, int b) { return a > b ? a - b : b - a; };
  for (int square = 0; square < 64; ++square)
    worth[square] = MOSTQUIETGAIN - apart(COLUMNOF(square), 4) - apart(ROWOF(square), 4);
  return worth;
}();

// The squares worth exactly w, for w = 0 up to MOSTQUIETGAIN.
inline constexpr std::array<std::uint64_t, MOSTQUIETGAIN + 1> WORTHIS = [] {
  std::array<std::uint64_t, MOSTQUIETGAIN + 1> squares{};
  for (int square = 0; square < 64; ++square)
    squares[CENTREWORTH[square]] |= BIT(square);
  return squares;
}();

struct TSEARCHMOVE {
  std::uint8_t from, to;
  std::int32_t gain;  // what it takes (the magnitude) plus the worth of its square
};

// No move: no move has one square as both its from and its to.
constexpr TSEARCHMOVE NOMOVE = {0, 0, 0};

constexpr bool SAMEMOVE(const TSEARCHMOVE& a, const TSEARCHMOVE& b) {
  return a.from == b.from && a.to == b.to;
}
constexpr bool ISCAPTURE(const TSEARCHMOVE& move) {  // Fact: a capture gains 100 or more
  return move.gain > MOSTQUIETGAIN;
}

// The value of a side that no move improves on: its best's start, a moveless side's value.
constexpr std::int32_t NOMOVEVALUE = -static_cast<std::int32_t>(NOMOVESCORE);

struct TPOSITION {
  std::int32_t square[64];    // BOARD's values, by square
  std::uint64_t pieces[2];    // the squares of White's [0] and Black's [1] pieces
  std::uint64_t kinds[2][6];  // the same, by kind
};

constexpr int COLOUR(std::int32_t side) {
  return side > 0 ? 0 : 1;
}

inline std::int32_t GAIN(const TPOSITION& p, int to) {  // of a move onto to in p
  return (p.square[to] < 0 ? -p.square[to] : p.square[to]) + CENTREWORTH[to];
}

// p as BOARD is.
inline void LOADPOSITION(TPOSITION& p) {
  p = TPOSITION{};
  for (int square = 0; square < 64; ++square) {
    const std::int32_t value = static_cast<std::int32_t>(BOARD[ROWOF(square)][COLUMNOF(square)]);
    p.square[square] = value;
    if (value == 0) continue;
    p.pieces[COLOUR(value)] |= BIT(square);
    p.kinds[COLOUR(value)][KINDOF(value)] |= BIT(square);
  }
}

// What a move changed, for taking it back.
struct TUNDO {
  std::int32_t moved, captured;
  std::uint64_t pieces[2];
  std::int8_t movedkind, arrivedkind, capturedkind;
};

// Plays a move of the generators' lists as MAKEMOVE does: only its two squares change, and a
// pawn reaching an end row becomes a queen (of the same colour: 9 times its value).
inline TUNDO PLAY(TPOSITION& p, const TSEARCHMOVE& move) {
  TUNDO undo = {p.square[move.from], p.square[move.to], {p.pieces[0], p.pieces[1]}, 0, 0, -1};
  const int mover = COLOUR(undo.moved);
  undo.movedkind = static_cast<std::int8_t>(KINDOF(undo.moved));
  const bool promotes = undo.movedkind == PAWNKIND && (ROWOF(move.to) == 0 || ROWOF(move.to) == 7);
  undo.arrivedkind = promotes ? static_cast<std::int8_t>(QUEENKIND) : undo.movedkind;
  p.square[move.to] = promotes ? undo.moved * 9 : undo.moved;
  p.square[move.from] = 0;
  p.pieces[mover] ^= BIT(move.from) | BIT(move.to);
  p.kinds[mover][undo.movedkind] ^= BIT(move.from);
  p.kinds[mover][undo.arrivedkind] ^= BIT(move.to);
  if (undo.captured != 0) {
    p.pieces[1 - mover] ^= BIT(move.to);
    undo.capturedkind = static_cast<std::int8_t>(KINDOF(undo.captured));
    p.kinds[1 - mover][undo.capturedkind] ^= BIT(move.to);
  }
  return undo;
}

inline void TAKEBACK(TPOSITION& p, const TSEARCHMOVE& move, const TUNDO& undo) {
  p.square[move.from] = undo.moved;
  p.square[move.to] = undo.captured;
  p.pieces[0] = undo.pieces[0];
  p.pieces[1] = undo.pieces[1];
  const int mover = COLOUR(undo.moved);
  p.kinds[mover][undo.movedkind] ^= BIT(move.from);
  p.kinds[mover][undo.arrivedkind] ^= BIT(move.to);
  if (undo.capturedkind >= 0) p.kinds[1 - mover][undo.capturedkind] ^= BIT(move.to);
}

// A side's sliders, the least valuable kinds first, each with every square its rays attack.
// Knights, kings and pawns attack squares fixed by where they stand: found each time, cheaply.
struct TREACH {
  int count = 0;
  std::uint8_t square[64];
  std::uint8_t kind[64];
  std::uint64_t attacks[64];

  void ADD(int at, int of, std::uint64_t reaches) {
    square[count] = static_cast<std::uint8_t>(at);
    kind[count] = static_cast<std::uint8_t>(of);
    attacks[count++] = reaches;
  }
};

// side's reach in p.
inline void GATHERREACH(const TPOSITION& p, std::int32_t side, TREACH& reach) {
  const std::uint64_t occupied = p.pieces[0] | p.pieces[1];
  for (const int kind : {BISHOPKIND, ROOKKIND, QUEENKIND})
    for (std::uint64_t pieces = p.kinds[COLOUR(side)][kind]; pieces != 0; pieces &= pieces - 1)
      reach.ADD(LOWESTSQUARE(pieces), kind, ATTACKS(kind, LOWESTSQUARE(pieces), occupied));
}

// A side's reach after a move from one square to another that leaves occupied occupied;
// promoted is QUEENKIND when the side's own pawn became one, else -1.
// Fact: a move changes a slider's reach only when the slider moves, is taken, or reaches
// either square (leaving a square it does not reach opens none of its rays).
inline void CARRYREACH(const TREACH& before, int from, int to, std::uint64_t occupied, int promoted,
                       TREACH& after) {
  const std::uint64_t touched = BIT(from) | BIT(to);
  for (int i = 0; i < before.count; ++i) {
    const int square = before.square[i], kind = before.kind[i];
    if (square == to) continue;  // taken
    if (square == from) {
      after.ADD(to, kind, ATTACKS(kind, to, occupied));
    } else {
      after.ADD(
          square, kind,
          (before.attacks[i] & touched) != 0 ? ATTACKS(kind, square, occupied) : before.attacks[i]);
    }
  }
  if (promoted >= 0) after.ADD(to, promoted, ATTACKS(promoted, to, occupied));
}

// Where the knights and kings of kinds (a side's pieces by kind) reach, but those on gone.
inline std::uint64_t LEAPERREACH(const std::uint64_t (&kinds)[6], std::uint64_t gone) {
  std::uint64_t reach = 0;
  for (std::uint64_t bits = kinds[KNIGHTKIND] & ~gone; bits != 0; bits &= bits - 1)
    reach |= MASKS.knight[LOWESTSQUARE(bits)];
  for (std::uint64_t bits = kinds[KINGKIND] & ~gone; bits != 0; bits &= bits - 1)
    reach |= MASKS.king[LOWESTSQUARE(bits)];
  return reach;
}

}  // namespace ALPHABETA
