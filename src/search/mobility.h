// The engine's search: which pieces of a side keep a move after any move of the other side
// that does not take them.
#pragma once

#include <cstdint>

#include "search/gains.h"
#include "search/position.h"

namespace ALPHABETA {

// The squares next to each square along the diagonals and along the lines: the first
// square of each of a slider's rays.
struct TNEIGHBOURS {
  std::uint64_t diagonal[64] = {}, line[64] = {};
};

inline constexpr TNEIGHBOURS NEIGHBOURS = [] {
  TNEIGHBOURS neighbours;
  for (int from = 0; from < 64; ++from) {
    for (int d = 0; d < 8; ++d) {
      if (QUEENRAYS.count[from][d] == 0) continue;
      const std::uint64_t first = BIT(QUEENRAYS.squares[from][d][0]);
      (d < 4 ? neighbours.diagonal[from] : neighbours.line[from]) |= first;
    }
  }
  return neighbours;
}();

// The pieces of side other than pawns that have a move. Such a piece keeps one after any
// move of the other side that does not take it: the squares it could go to stay empty or
// hold an enemy piece, and the first square of each of a slider's rays stays one of them.
inline std::uint64_t MOBILEPIECES(std::int32_t side) {
  const std::uint64_t own = P.pieces[COLOUR(side)];
  std::uint64_t mobile = 0;
  for (std::uint64_t pieces = own; pieces != 0; pieces &= pieces - 1) {
    const int from = LOWESTSQUARE(pieces);
    std::uint64_t reach = 0;
    switch (MAGNITUDE(P.square[from])) {
      case PAWNVALUE:
        continue;
      case KNIGHTVALUE:
        reach = MASKS.knight[from];
        break;
      case BISHOPVALUE:
        reach = NEIGHBOURS.diagonal[from];
        break;
      case ROOKVALUE:
        reach = NEIGHBOURS.line[from];
        break;
      default:  // queens and kings
        reach = MASKS.king[from];
        break;
    }
    if ((reach & ~own) != 0) mobile |= BIT(from);
  }
  return mobile;
}

}  // namespace ALPHABETA
