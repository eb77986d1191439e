// The engine's search, part one: its private form of the position, and the squares each
// side's pieces reach, carried from move to move. (Part two, the order in which moves are
// tried, is movesource.h; the search itself, with the argument for every shortcut these
// parts serve, is alphabeta.cpp.)
//
// Owns P, the private position: a copy of BOARD made when a search starts, which the search
// plays its moves on; BOARD itself is never touched. Values here are relative to the side
// to move (higher is better for it).
#pragma once

#include <algorithm>
#include <array>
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

// --- What each side's pieces reach ------------------------------------------------------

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
