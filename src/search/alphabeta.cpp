// The engine's search: the same root decisions as the plain search (the definition,
// reference/plain_search.cpp), from a small part of its tree. Its parts: its private
// position (position.h), what moves gain (gains.h), the reach it carries (reach.h), the
// deepest level's value (leafvalue.h), which pieces keep a move (mobility.h), and the order
// it tries moves in (movesource.h); the argument below is why they decide exactly as the
// plain search does.
//
// What is observable of a search is its "info currmove" lines and the root entry of the
// best-move tables; nothing reads the deeper entries, the number of moves examined or the
// value returned. So the root keeps the plain search's order, comparisons and stop, and only what
// it needs to know of each root move is computed below it. Each shortcut rests on one fact:
// - The plain search is a depth-limited minimax whose one bound stops a level only when
//   no remaining move can change its parent's choice; its values are plain minimax values
//   of (position, side to move, depth left), since a move's worth depends only on the
//   squares it uses. Values here are relative to the side to move (higher is better for
//   it): a move is worth its gain (the captured value's magnitude plus 8 - d, d being the
//   destination's distance from e4) minus the opponent's value after it, and a side keeps
//   -10000 when no move beats that.
// - A root move changes the root's choice only when its value strictly beats the best so
//   far (alpha), and the root stops when its best reaches its bound (beta). So the root
//   needs a move's exact value only when it lies strictly between the two; otherwise
//   knowing on which side it lies is enough. That is what an alpha-beta search with the
//   window (alpha, beta) answers (fail-soft: a value at or below alpha is an upper bound, one
//   at or above beta a lower bound, anything between is exact), and it may try the moves
//   below the root in any order (TMOVESOURCE): captures by gain, the least valuable piece
//   first, then the moves to empty squares that lately stopped a search at the same depth
//   (KILLERS), then the other moves to empty squares by worth. At a leaf's parent, the
//   capture that settled the last leaf's parent (REFUTATION) and the capture of the most
//   valuable piece (BESTCAPTURE) come before any list is made; most leaves' parents need no
//   more. No table of searched positions is kept: a position comes back within a search
//   only when one side's two moves swap places, which at depth 5 first happens at the
//   leaves' parents, and they are cheaper to search than to look up (measured: a table
//   there made the search slower, and deeper it was never hit).
// - At the deepest level a move is worth its gain alone, so the level's value is its
//   highest gain and no move is played (LEAFVALUE). A capture gains at least 100 and a move
//   to an empty square at most 8, so the highest gain is a capture's whenever there is one,
//   else the best worth among the empty squares that a piece can go to. So only the squares
//   that each side's pieces reach are needed (TREACH). A move from one square to another
//   changes them only for the piece that moves, a piece it takes, a pawn that becomes a
//   queen and a slider that reaches either square (CARRYREACH), so they are found once at
//   the root and carried from move to move; the moves of a leaf's parent are not even
//   played, as the deepest level's value after each comes from the reach carried past it
//   (LEAFVALUEAFTER).
// - A side's value one level above is at least 0 whenever it has a move, since no gain is
//   negative. So at a leaf's parent a move is worth at most its own gain whenever the reply
//   side keeps a move, and one whose gain cannot beat the best so far is not played
//   (MOBILEPIECES says when the reply side keeps a move).
//
// It works on a private copy of the board made when the search starts (BOARD itself is
// never touched, position.h), with the target tables of tables.h, which list every
// destination in the order of the move generators.
#include <algorithm>
#include <cstdint>

#include "board/board.h"
#include "platform/lines.h"
#include "search/leafvalue.h"
#include "search/mobility.h"
#include "search/movesource.h"
#include "search/position.h"
#include "search/reach.h"
#include "search/search.h"

namespace ALPHABETA {
namespace {

struct TSEARCH {
  std::uint64_t nodes = 0;  // moves examined
};

// The value of a leaf's parent (two plies left) for side, as SEARCH gives it, after the
// other side's move last (played on P). mine and theirs are the two sides' reach before
// last; they are carried past it only when the capture that settled the last leaf's parent
// does not settle this one. promoted: as CARRYREACH takes it for the other side.
std::int32_t LEAFPARENT(TSEARCH& s, std::int32_t side, std::int32_t alpha, std::int32_t beta,
                        const TREACH& minebefore, const TREACH& theirsbefore, const TMOVE& last,
                        int promoted) {
  std::int32_t best = NOMOVE;
  TREACH mine, theirs;
  auto carry = [&]() -> const TREACH& {
    const std::uint64_t occupied = P.pieces[0] | P.pieces[1];
    CARRYREACH(minebefore, last.from, last.to, occupied, -1, mine);
    CARRYREACH(theirsbefore, last.from, last.to, occupied, promoted, theirs);
    return mine;
  };
  // The opponent's reply gains it 0 or more whenever it keeps a move, so a move is worth at
  // most its gain: one that cannot beat the best so far that way is not played, and counts
  // with its gain as what it is worth at most.
  std::uint64_t mobile = ~std::uint64_t{0};     // not yet known
  auto keepsamove = [&](std::uint64_t taken) {  // after a move that takes on taken
    if (mobile == ~std::uint64_t{0}) mobile = MOBILEPIECES(-side);
    return (mobile & ~taken) != 0;
  };
  auto beaten = [&](std::int32_t gain, std::uint64_t taken) {
    return gain <= std::max(alpha, best) && keepsamove(taken);
  };
  // Moves to empty squares, all worth the same, are not tried once that worth cannot win.
  auto worthtrying = [&](int worth) { return !beaten(worth, 0); };
  TLEAFPARENTMOVES moves(side, carry);
  TMOVE move = NOMOVEYET;
  while (moves.NEXT(move, worthtrying)) {
    switch (moves.stage) {
      case TSTAGE::REFUTATION:  // valued from the reach before last, which it skips carrying
        ++s.nodes;
        best = move.gain - LEAFVALUEAFTER(-side, theirsbefore, last, move);
        if (best >= beta) return best;
        continue;
      case TSTAGE::BESTCAPTURE:  // it gains the most of all moves
        if (beaten(move.gain, moves.targets)) return std::max(best, move.gain);
        if (moves.GIVENFIRST(move)) continue;
        break;
      case TSTAGE::OTHERS:
        if (beaten(move.gain, BIT(move.to))) {
          best = std::max(best, move.gain);
          continue;
        }
        break;
    }
    ++s.nodes;
    const std::int32_t value = move.gain - LEAFVALUEAFTER(-side, theirs, NOMOVEYET, move);
    if (value <= best) continue;
    best = value;
    if (best < beta) continue;
    if (move.gain > MOSTQUIETGAIN) REFUTATION = move;
    return best;
  }
  return std::max(best, moves.UNTRIEDWORTH());
}

std::int32_t SEARCH(TSEARCH& s, std::int32_t side, int depth, std::int32_t alpha, std::int32_t beta,
                    const TREACH& mine, const TREACH& theirs);

// Plays side's move and returns the other side's value after it as SEARCH gives it, with
// depth plies left; mine and theirs are the two sides' reach before the move.
std::int32_t SEARCHAFTER(TSEARCH& s, std::int32_t side, const TMOVE& move, int depth,
                         std::int32_t alpha, std::int32_t beta, const TREACH& mine,
                         const TREACH& theirs) {
  const TUNDO undo = PLAY(move);
  const int promoted = undo.arrivedkind != undo.movedkind ? undo.arrivedkind : -1;
  std::int32_t value;
  if (depth == 2) {
    value = LEAFPARENT(s, -side, alpha, beta, theirs, mine, move, promoted);
  } else {
    const std::uint64_t occupied = P.pieces[0] | P.pieces[1];
    TREACH replies, ours;
    CARRYREACH(theirs, move.from, move.to, occupied, -1, replies);
    CARRYREACH(mine, move.from, move.to, occupied, promoted, ours);
    value = depth == 1 ? LEAFVALUE(-side, replies)
                       : SEARCH(s, -side, depth, alpha, beta, replies, ours);
  }
  TAKEBACK(move, undo);
  return value;
}

// The value of the position for side with depth plies to search (three or more), as an
// alpha-beta search with the window (alpha, beta) gives it (fail-soft); mine and theirs are
// the reach of side and of the other side.
std::int32_t SEARCH(TSEARCH& s, std::int32_t side, int depth, std::int32_t alpha, std::int32_t beta,
                    const TREACH& mine, const TREACH& theirs) {
  std::int32_t best = NOMOVE;
  TMOVESOURCE moves(side, mine, KILLERS[depth]);
  TMOVE move = NOMOVEYET;
  while (moves.NEXT(move)) {
    ++s.nodes;
    const std::int32_t value =
        move.gain - SEARCHAFTER(s, side, move, depth - 1, move.gain - beta,
                                move.gain - std::max(alpha, best), mine, theirs);
    if (value > best) {
      best = value;
      if (best >= beta) {
        if (move.gain <= MOSTQUIETGAIN) REMEMBERKILLER(depth, move);
        break;
      }
    }
  }
  return best;
}

}  // namespace
}  // namespace ALPHABETA

// --- The root -----------------------------------------------------------------------------

std::int64_t EVALUATE(std::int64_t side64, std::int64_t bound) {
  using namespace ALPHABETA;
  const std::int32_t side = static_cast<std::int32_t>(side64);
  const int level = static_cast<int>(LEVEL) + 1, depth = static_cast<int>(MAXLEVEL - LEVEL);
  // The plain search's bound and best, relative to the side to move (no value comes near a
  // million).
  const std::int32_t beta =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(-side64 * bound, -1000000, 1000000));
  std::int32_t alpha = NOMOVE;
  LOADPOSITION();
  FORGETORDER();
  TSEARCH s;
  TREACH mine, theirs;
  GATHERREACH(side, mine);
  GATHERREACH(-side, theirs);
  TMOVE moves[MOVECAPACITY];
  const int count = LISTMOVES(side, moves);
  for (int i = 0; i < count; ++i) {
    const TMOVE& move = moves[i];
    if (level == 1) {
      PRINTREPLY("info currmove " + COORDTOSTR(COLUMNOF(move.from), ROWOF(move.from),
                                               COLUMNOF(move.to), ROWOF(move.to)));
    }
    ++s.nodes;
    std::int32_t value = move.gain;
    if (depth > 1) {
      // The window asks: does the move beat alpha, and by how much while below beta?
      value -=
          SEARCHAFTER(s, side, move, depth - 1, std::min(move.gain - beta, move.gain - alpha - 1),
                      move.gain - alpha, mine, theirs);
    }
    if (value <= alpha) continue;  // the plain search's improvement test is strict
    alpha = value;
    BESTA[level] = COLUMNOF(move.from);
    BESTB[level] = ROWOF(move.from);
    BESTX[level] = COLUMNOF(move.to);
    BESTY[level] = ROWOF(move.to);
    if (alpha >= beta) break;  // the plain search's stop, inclusive
  }
  SEARCHNODES += s.nodes;
  return -side64 * alpha;
}
