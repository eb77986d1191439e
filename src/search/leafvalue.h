// The engine's search: the value of a position at the deepest level, from the reach of the
// side to move, also after a move that is not played.
#pragma once

#include <cstdint>

#include "search/gains.h"
#include "search/position.h"
#include "search/reach.h"

namespace ALPHABETA {

// The value of a position at the deepest level for side, whose reach is reach: its highest
// gain, or NOMOVE without a move.
inline std::int32_t LEAFVALUE(std::int32_t side, const TREACH& reach) {
  const int us = COLOUR(side);
  const std::uint64_t enemy = P.pieces[1 - us], empty = ~(P.pieces[us] | enemy);
  std::uint64_t all =
      PAWNMOVES(side, P.kinds[us][PAWN], enemy, empty) | LEAPERREACH(P.kinds[us], 0);
  for (int i = 0; i < reach.count; ++i)
    all |= reach.attacks[i];
  return HIGHESTGAIN(all, enemy, empty);
}

// The same after side's own last move (earlier, already played on P; or NOMOVEYET) and a
// move of the other side that is not played (at a leaf's parent), from side's reach before
// both: it is carried past the two moves as above, but only into one mask.
inline std::int32_t LEAFVALUEAFTER(std::int32_t side, const TREACH& reach, const TMOVE& earlier,
                                   const TMOVE& move) {
  const int us = COLOUR(side);
  const std::uint64_t from = BIT(move.from), to = BIT(move.to);
  const std::uint64_t enemy = (P.pieces[1 - us] & ~from) | to;
  const std::uint64_t occupied = (P.pieces[us] & ~to) | enemy;
  const bool moved = earlier.from != earlier.to;
  const std::uint64_t touched = from | to | (moved ? BIT(earlier.from) | BIT(earlier.to) : 0);
  std::uint64_t all =
      PAWNMOVES(side, P.kinds[us][PAWN] & ~to, enemy, ~occupied) | LEAPERREACH(P.kinds[us], to);
  bool carried = false;  // whether the piece that moved earlier is one of reach's
  for (int i = 0; i < reach.count; ++i) {
    int square = reach.square[i];
    const int kind = reach.kind[i];
    const bool mover = moved && square == earlier.from;
    if (mover) {
      square = earlier.to;
      carried = true;
    }
    if (square == move.to) continue;  // taken
    all |= mover || (reach.attacks[i] & touched) != 0 ? ATTACKS(kind, square, occupied)
                                                      : reach.attacks[i];
  }
  // A pawn that became a queen with the earlier move.
  if (moved && !carried && earlier.to != move.to && (P.kinds[us][QUEEN] & BIT(earlier.to)) != 0)
    all |= ATTACKS(QUEEN, earlier.to, occupied);
  const std::int32_t arriving = MAGNITUDE(P.square[move.from]);
  const bool promotes = arriving == PAWNVALUE && (ROWOF(move.to) == 0 || ROWOF(move.to) == 7);
  return HIGHESTGAIN(all, enemy, ~occupied, to, promotes ? QUEENVALUE : arriving);
}

}  // namespace ALPHABETA
