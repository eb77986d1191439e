// The engine's search: the plain search's root, and below it an alpha-beta search (fail-soft)
// that tells the root what its comparisons need of each move's value. Why that decides as
// the plain search does is doc/search.md; beside each shortcut is the fact it rests on.
#include <algorithm>
#include <cstdint>

#include "board/board.h"
#include "search/movesource.h"
#include "search/position.h"
#include "search/search.h"

namespace ALPHABETA {
namespace {

// The highest gain of moves to the squares of reach (of the side whose enemy is enemy), or
// NOMOVEVALUE without one. The piece on each enemy square is p's, except on arrival, where
// it is arrived (when arrival is a square).
// Fact: a capture gains more than any move to an empty square.
inline std::int32_t HIGHESTGAIN(const TPOSITION& p, std::uint64_t reach, std::uint64_t enemy,
                                std::uint64_t empty, std::uint64_t arrival = 0,
                                std::int32_t arrived = 0) {
  std::uint64_t captures = reach & enemy;
  if (captures != 0) {
    std::int32_t best = 0;
    if (captures & arrival) best = arrived + CENTREWORTH[LOWESTSQUARE(arrival)];
    for (captures &= ~arrival; captures != 0; captures &= captures - 1)
      best = std::max(best, GAIN(p, LOWESTSQUARE(captures)));
    return best;
  }
  const std::uint64_t moves = reach & empty;
  if (moves == 0) return NOMOVEVALUE;
  std::int32_t worth = MOSTQUIETGAIN;
  while ((moves & WORTHIS[worth]) == 0)
    --worth;
  return worth;
}

// The value of p at the deepest level for side, whose reach is reach.
// Fact: there a move is worth its gain alone, so no move needs to be played.
std::int32_t LEAFVALUE(const TPOSITION& p, std::int32_t side, const TREACH& reach) {
  const int us = COLOUR(side);
  const std::uint64_t enemy = p.pieces[1 - us], empty = ~(p.pieces[us] | enemy);
  std::uint64_t all =
      PAWNMOVES(side, p.kinds[us][PAWNKIND], enemy, empty) | LEAPERREACH(p.kinds[us], 0);
  for (int i = 0; i < reach.count; ++i)
    all |= reach.attacks[i];
  return HIGHESTGAIN(p, all, enemy, empty);
}

// The same after side's own move earlier (played on p; or NOMOVE) and the other side's move
// (not played), from side's reach before both, carried past them as CARRYREACH does.
std::int32_t LEAFVALUEAFTER(const TPOSITION& p, std::int32_t side, const TREACH& reach,
                            const TSEARCHMOVE& earlier, const TSEARCHMOVE& move) {
  const int us = COLOUR(side);
  const std::uint64_t from = BIT(move.from), to = BIT(move.to);
  const std::uint64_t enemy = (p.pieces[1 - us] & ~from) | to;
  const std::uint64_t occupied = (p.pieces[us] & ~to) | enemy;
  const bool moved = earlier.from != earlier.to;
  const std::uint64_t touched = from | to | (moved ? BIT(earlier.from) | BIT(earlier.to) : 0);
  std::uint64_t all =
      PAWNMOVES(side, p.kinds[us][PAWNKIND] & ~to, enemy, ~occupied) | LEAPERREACH(p.kinds[us], to);
  bool carried = false;  // whether the piece that moved earlier is one of reach's
  for (int i = 0; i < reach.count; ++i) {
    int square = reach.square[i];
    const bool mover = moved && square == earlier.from;
    if (mover) {
      square = earlier.to;
      carried = true;
    }
    if (square == move.to) continue;  // taken
    all |= mover || (reach.attacks[i] & touched) != 0 ? ATTACKS(reach.kind[i], square, occupied)
                                                      : reach.attacks[i];
  }
  // A pawn that became a queen with the earlier move.
  if (moved && !carried && earlier.to != move.to && (p.kinds[us][QUEENKIND] & BIT(earlier.to)) != 0)
    all |= ATTACKS(QUEENKIND, earlier.to, occupied);
  const std::int32_t arriving =
      p.square[move.from] < 0 ? -p.square[move.from] : p.square[move.from];
  const bool promotes = arriving == PAWNVALUE && (ROWOF(move.to) == 0 || ROWOF(move.to) == 7);
  return HIGHESTGAIN(p, all, enemy, ~occupied, to, promotes ? QUEENVALUE : arriving);
}

// What one search owns, from its root to its end, and hands to every level below the root.
struct TSEARCH {
  TPOSITION position;       // BOARD as the search began, with the moves of the line on it
  TORDERHINTS hints;        // for the move sources
  std::uint64_t nodes = 0;  // moves examined
};

template <bool LEAFPARENT>
std::int32_t SEARCH(TSEARCH& search, std::int32_t side, int depth, std::int32_t alpha,
                    std::int32_t beta, const TREACH& mine, const TREACH& theirs,
                    const TSEARCHMOVE& last, int promoted);

// Plays side's move and returns the other side's value after it with depth plies left; mine
// and theirs are the two sides' reach before the move.
std::int32_t SEARCHAFTER(TSEARCH& search, std::int32_t side, const TSEARCHMOVE& move, int depth,
                         std::int32_t alpha, std::int32_t beta, const TREACH& mine,
                         const TREACH& theirs) {
  TPOSITION& p = search.position;
  const TUNDO undo = PLAY(p, move);
  const int promoted = undo.arrivedkind != undo.movedkind ? undo.arrivedkind : -1;
  std::int32_t value;
  if (depth == 2) {
    value = SEARCH<true>(search, -side, 2, alpha, beta, theirs, mine, move, promoted);
  } else {
    const std::uint64_t occupied = p.pieces[0] | p.pieces[1];
    TREACH replies, ours;
    CARRYREACH(theirs, move.from, move.to, occupied, -1, replies);
    CARRYREACH(mine, move.from, move.to, occupied, promoted, ours);
    value = depth == 1
                ? LEAFVALUE(p, -side, replies)
                : SEARCH<false>(search, -side, depth, alpha, beta, replies, ours, NOMOVE, -1);
  }
  TAKEBACK(p, move, undo);
  return value;
}

// side's value with depth (two or more) plies left, in the window (alpha, beta); mine and
// theirs: the reach of side and of the other side, at a leaf's parent (depth 2) from before
// the other side's move last (played on the search's position; promoted: QUEENKIND when it
// made a queen, else -1). LEAFPARENT: depth is 2.
// Fact: a fail-soft value at or below alpha is an upper bound, one at or above beta a lower
// bound, one between exact, whatever order the moves are tried in.
template <bool LEAFPARENT>
std::int32_t SEARCH(TSEARCH& search, std::int32_t side, int depth, std::int32_t alpha,
                    std::int32_t beta, const TREACH& mine, const TREACH& theirs,
                    const TSEARCHMOVE& last, int promoted) {
  const TPOSITION& p = search.position;
  std::int32_t best = NOMOVEVALUE;
  TMOVESOURCE<LEAFPARENT> moves;
  moves.START(side, mine, depth, last);
  TREACH replies;  // at a leaf's parent, theirs carried past last once a second move is valued
  int valued = 0;
  TSEARCHMOVE move;
  while (moves.NEXT(p, search.hints, move, std::max(alpha, best))) {
    ++search.nodes;
    std::int32_t value = move.gain;
    if constexpr (!LEAFPARENT) {
      value -= SEARCHAFTER(search, side, move, depth - 1, move.gain - beta,
                           move.gain - std::max(alpha, best), mine, theirs);
    } else {
      // Fact: the deepest level's value after a move follows from the reach carried past it,
      // so no move is played here. The first is valued from the reach before last: when it
      // settles the level (the refutation mostly does), nothing is carried.
      if (++valued == 2)
        CARRYREACH(theirs, last.from, last.to, p.pieces[0] | p.pieces[1], promoted, replies);
      value -= valued == 1 ? LEAFVALUEAFTER(p, -side, theirs, last, move)
                           : LEAFVALUEAFTER(p, -side, replies, NOMOVE, move);
    }
    if (value <= best) continue;
    best = value;
    if (best < beta) continue;
    moves.SETTLEDBY(search.hints, move);
    return best;
  }
  return std::max(best, moves.UNTRIED());
}

// The root: the plain search's moves in its order (MOVELIST's, from h1 toward a8), its
// strict improvement test and its inclusive stop, telling rootmove of each root move when the
// root is level 1. Returns the root's value, relative to side.
// Fact: a root move changes the choice only when its value beats the best so far (alpha),
// and the root stops once its best reaches its bound (beta): so each move's value is needed
// exactly only between the two.
std::int32_t ROOT(TSEARCH& search, std::int32_t side, int level, int depth, std::int32_t beta,
                  TROOTMOVELISTENER rootmove) {
  std::int32_t alpha = NOMOVEVALUE;
  TREACH mine, theirs;
  GATHERREACH(search.position, side, mine);
  GATHERREACH(search.position, -side, theirs);
  std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last;
  for (std::int64_t row = 7; row >= 0; --row) {
    for (std::int64_t column = 7; column >= 0; --column) {
      if (SIGN(BOARD[row][column]) != side) continue;
      MOVELIST(column, row, columns, rows, last);
      for (std::int64_t k = 0; k <= last; ++k) {
        if (level == 1) rootmove({column, row, columns[k], rows[k]});
        TSEARCHMOVE move = {static_cast<std::uint8_t>(row * 8 + column),
                            static_cast<std::uint8_t>(rows[k] * 8 + columns[k]), 0};
        move.gain = GAIN(search.position, move.to);
        ++search.nodes;
        std::int32_t value = move.gain;
        if (depth > 1) {
          // The window asks: does the move beat alpha, and by how much while below beta?
          value -= SEARCHAFTER(search, side, move, depth - 1,
                               std::min(move.gain - beta, move.gain - alpha - 1), move.gain - alpha,
                               mine, theirs);
        }
        if (value <= alpha) continue;
        alpha = value;
        BESTA[level] = column;
        BESTB[level] = row;
        BESTX[level] = columns[k];
        BESTY[level] = rows[k];
        if (alpha >= beta) return alpha;
      }
    }
  }
  return alpha;
}

}  // namespace
}  // namespace ALPHABETA

std::int64_t EVALUATE(std::int64_t side, std::int64_t bound, TROOTMOVELISTENER rootmove) {
  using namespace ALPHABETA;
  // The bound relative to the side to move (no value comes near a million).
  const std::int32_t beta =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(-side * bound, -1000000, 1000000));
  TSEARCH search;
  LOADPOSITION(search.position);
  const std::int32_t value =
      ROOT(search, static_cast<std::int32_t>(side), static_cast<int>(LEVEL) + 1,
           static_cast<int>(MAXLEVEL - LEVEL), beta, rootmove);
  SEARCHNODES += search.nodes;
  return -side * value;
}
