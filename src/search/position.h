// The engine's search: its private form of the position, which it plays its moves on and
// takes them back from. (The search itself, with the argument for every shortcut its parts
// serve, is alphabeta.cpp.)
//
// Owns P, the private position: a copy of BOARD made when a search starts, which the search
// plays its moves on; BOARD itself is never touched. Values here are relative to the side
// to move (higher is better for it).
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/search.h"
#include "search/tables.h"

namespace ALPHABETA {

using namespace SEARCHTABLES;

// The value of a side that no move improves on: what its best starts at, and the value of a
// side without a move.
constexpr std::int32_t NOMOVE = -static_cast<std::int32_t>(NOMOVESCORE);

struct TMOVE {
  std::uint8_t from, to;
  std::int32_t gain;
};

// A move that is not there: no move has a square as both its from and its to.
constexpr TMOVE NOMOVEYET = {0, 0, 0};

// Whether two moves go from and to the same squares.
constexpr bool SAMEMOVE(const TMOVE& a, const TMOVE& b) {
  return a.from == b.from && a.to == b.to;
}

// Kinds of piece, as indexes.
enum : int { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING };

struct TPOSITION {
  std::int32_t square[64];    // BOARD's values, by square number (row * 8 + column)
  std::uint64_t pieces[2];    // the squares of White's [0] and Black's [1] pieces
  std::uint64_t kinds[2][6];  // the same, by kind
};

inline TPOSITION P;

constexpr int COLOUR(std::int32_t side) {
  return side > 0 ? 0 : 1;
}

constexpr int KINDINDEX(std::int32_t magnitude) {
  switch (magnitude) {
    case PAWNVALUE:
      return PAWN;
    case KNIGHTVALUE:
      return KNIGHT;
    case BISHOPVALUE:
      return BISHOP;
    case ROOKVALUE:
      return ROOK;
    case QUEENVALUE:
      return QUEEN;
    default:
      return KING;
  }
}

inline void LOADPOSITION() {
  P.pieces[0] = P.pieces[1] = 0;
  for (auto& kinds : P.kinds)
    for (auto& squares : kinds)
      squares = 0;
  for (int square = 0; square < 64; ++square) {
    const std::int32_t value = static_cast<std::int32_t>(BOARD[ROWOF(square)][COLUMNOF(square)]);
    P.square[square] = value;
    if (value == 0) continue;
    P.pieces[value > 0 ? 0 : 1] |= BIT(square);
    P.kinds[value > 0 ? 0 : 1][KINDINDEX(value > 0 ? value : -value)] |= BIT(square);
  }
}

// What a move changed, for taking it back.
struct TUNDO {
  std::int32_t moved, captured;
  std::uint64_t pieces[2];
  std::int8_t movedkind, arrivedkind, capturedkind;
};

// Plays a move of the generators' lists as MAKEMOVE does (a pawn reaching an end row
// becomes a queen) and passes the turn.
inline TUNDO PLAY(const TMOVE& move) {
  TUNDO undo = {P.square[move.from], P.square[move.to], {P.pieces[0], P.pieces[1]}, 0, 0, -1};
  const bool promotes = (undo.moved == PAWNVALUE || undo.moved == -PAWNVALUE) &&
                        (ROWOF(move.to) == 0 || ROWOF(move.to) == 7);
  const std::int32_t arrived = promotes ? undo.moved * 9 : undo.moved;
  P.square[move.to] = arrived;
  P.square[move.from] = 0;
  const int mover = undo.moved > 0 ? 0 : 1;
  undo.movedkind = static_cast<std::int8_t>(KINDINDEX(undo.moved * (mover == 0 ? 1 : -1)));
  undo.arrivedkind = promotes ? static_cast<std::int8_t>(QUEEN) : undo.movedkind;
  P.pieces[mover] ^= BIT(move.from) | BIT(move.to);
  P.kinds[mover][undo.movedkind] ^= BIT(move.from);
  P.kinds[mover][undo.arrivedkind] ^= BIT(move.to);
  if (undo.captured != 0) {
    P.pieces[1 - mover] ^= BIT(move.to);
    undo.capturedkind = static_cast<std::int8_t>(KINDINDEX(undo.captured * (mover == 0 ? -1 : 1)));
    P.kinds[1 - mover][undo.capturedkind] ^= BIT(move.to);
  }
  return undo;
}

inline void TAKEBACK(const TMOVE& move, const TUNDO& undo) {
  P.square[move.from] = undo.moved;
  P.square[move.to] = undo.captured;
  P.pieces[0] = undo.pieces[0];
  P.pieces[1] = undo.pieces[1];
  const int mover = undo.moved > 0 ? 0 : 1;
  P.kinds[mover][undo.movedkind] ^= BIT(move.from);
  P.kinds[mover][undo.arrivedkind] ^= BIT(move.to);
  if (undo.capturedkind >= 0) P.kinds[1 - mover][undo.capturedkind] ^= BIT(move.to);
}

}  // namespace ALPHABETA
