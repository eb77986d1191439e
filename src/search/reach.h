// The engine's search: the squares each side's pieces reach, found once at the root and
// carried from move to move.
#pragma once

#include <cstdint>

#include "search/position.h"

namespace ALPHABETA {

// A side's sliders (bishops, rooks, queens), each with every square it attacks: its rays up
// to and including the first piece on each. It is found once at the root and then carried
// from each position to the next, since a move from one square to another changes it only
// for the piece that moves, a piece it takes, a pawn that becomes a queen, and a slider that
// attacks either square: leaving a square that a slider does not reach opens none of its
// rays, and arriving on one does not block them. Knights, kings and pawns attack squares
// fixed by where they stand, so they are found from their squares each time, which is cheap.
struct TREACH {
  int count = 0;
  std::uint8_t square[64];
  std::uint8_t kind[64];
  std::uint64_t attacks[64];

  void ADD(int square, int kind, std::uint64_t attacks) {
    this->square[count] = static_cast<std::uint8_t>(square);
    this->kind[count] = static_cast<std::uint8_t>(kind);
    this->attacks[count++] = attacks;
  }
};

inline std::uint64_t ATTACKS(int kind, int from, std::uint64_t occupied) {
  switch (kind) {
    case KNIGHT:
      return MASKS.knight[from];
    case BISHOP:
      return DIAGONALREACH(from, occupied);
    case ROOK:
      return LINEREACH(from, occupied);
    case QUEEN:
      return DIAGONALREACH(from, occupied) | LINEREACH(from, occupied);
    default:
      return MASKS.king[from];
  }
}

// Where the knights and kings of kinds (a side's pieces by kind) reach, but those on gone.
inline std::uint64_t LEAPERREACH(const std::uint64_t (&kinds)[6], std::uint64_t gone) {
  std::uint64_t reach = 0;
  for (std::uint64_t knights = kinds[KNIGHT] & ~gone; knights != 0; knights &= knights - 1)
    reach |= MASKS.knight[LOWESTSQUARE(knights)];
  for (std::uint64_t kings = kinds[KING] & ~gone; kings != 0; kings &= kings - 1)
    reach |= MASKS.king[LOWESTSQUARE(kings)];
  return reach;
}

// side's reach in P, the least valuable kinds first.
inline void GATHERREACH(std::int32_t side, TREACH& reach) {
  const std::uint64_t occupied = P.pieces[0] | P.pieces[1];
  for (const int kind : {BISHOP, ROOK, QUEEN})
    for (std::uint64_t pieces = P.kinds[COLOUR(side)][kind]; pieces != 0; pieces &= pieces - 1) {
      const int from = LOWESTSQUARE(pieces);
      reach.ADD(from, kind, ATTACKS(kind, from, occupied));
    }
}

// A side's reach after a move from one square to another that leaves occupied occupied;
// promoted is QUEEN when the side's own pawn became one, else -1.
inline void CARRYREACH(const TREACH& before, int from, int to, std::uint64_t occupied, int promoted,
                       TREACH& after) {
  const std::uint64_t touched = BIT(from) | BIT(to);
  for (int i = 0; i < before.count; ++i) {
    const int square = before.square[i], kind = before.kind[i];
    if (square == to) continue;  // taken
    if (square == from) {
      after.ADD(to, kind, ATTACKS(kind, to, occupied));
    } else if ((before.attacks[i] & touched) != 0) {
      after.ADD(square, kind, ATTACKS(kind, square, occupied));
    } else {
      after.ADD(square, kind, before.attacks[i]);
    }
  }
  if (promoted >= 0) after.ADD(to, promoted, ATTACKS(promoted, to, occupied));
}

}  // namespace ALPHABETA
