// The engine's search: the order it tries moves in below the root. A move source is started
// for its level and gives one move per call of NEXT; its stages and lists are its own. The
// order changes only how much is searched, never what is decided (doc/search.md).
//
// A move source owns only its stages and lists. What it reads is handed to it: the search's
// position, and what earlier levels of the same search taught about the order (TORDERHINTS),
// which the search owns and the source tells of the move that settled its level.
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/position.h"

namespace ALPHABETA {

// What earlier levels of one search taught about the order of moves, kept by that search and
// started afresh with it: the killers (per depth, the last two moves to an empty square that
// stopped a level) and the refutation (the capture that last stopped a leaf's parent).
struct TORDERHINTS {
  TSEARCHMOVE killers[8][2] = {};  // all NOMOVE
  TSEARCHMOVE refutation = NOMOVE;
};

// LEAFPARENT: the source is for a leaf's parent (depth 2), whose stages differ; stating it in
// the type leaves each kind of level only its own code.
template <bool LEAFPARENT>
class TMOVESOURCE {
 public:
  // Starts the source for side at a level with depth plies left, whose reach is reach: captures
  // by gain (of two captures of one piece, the one by the less valuable piece first), the
  // killers, then the other moves by worth. At a leaf's parent (depth 2), after the other
  // side's move last (played on the position; reach from before it): the refutation while
  // still a capture, the capture of the most valuable piece, then the others, while they may
  // beat NEXT's floor.
  // Fact: one ply above a leaf a reply is worth 0 or more to the side that makes it (no gain is
  // negative), so while that side keeps a move, a move is worth at most its gain.
  void START(std::int32_t side, const TREACH& reach, int depth, const TSEARCHMOVE& last) {
    this->side = side;
    this->reach = &reach;
    this->depth = depth;
    this->last = last;
    stage = leafparent ? TSTAGE::REFUTATION : TSTAGE::LIST;
  }

  // The next move of side in p into move; false when none is left. floor: the value a move
  // must beat to count (the search's window floor or its best, whichever is higher). p is the
  // position the source was started for, each time; hints, its search's. Always inlined: it
  // runs once per move, and WebAssembly's engines do not inline a call that clang leaves.
  [[gnu::always_inline]] bool NEXT(const TPOSITION& p, const TORDERHINTS& hints, TSEARCHMOVE& move,
                                   std::int32_t floor) {
    for (;;) {
      switch (stage) {
        case TSTAGE::REFUTATION:  // tried before side's reach is carried past last
          stage = TSTAGE::BESTCAPTURE;
          refuting = hints.refutation;
          if (STILLACAPTURE(p, refuting)) {
            move = refuting;
            return true;
          }
          refuting = NOMOVE;
          continue;
        case TSTAGE::BESTCAPTURE: {
          stage = TSTAGE::LIST;
          CARRYREACH(*reach, last.from, last.to, p.pieces[0] | p.pieces[1], -1, carried);
          reach = &carried;
          std::uint64_t targets;  // every piece side can take
          if (!BESTCAPTURE(p, bestcapture, targets)) continue;
          // It gains the most of all moves: when it cannot beat floor, none can.
          if (BEATEN(p, bestcapture.gain, targets, floor)) return GIVEUP(bestcapture.gain);
          if (SAMEMOVE(bestcapture, refuting)) continue;
          move = bestcapture;
          return true;
        }
        case TSTAGE::LIST:
          LIST(p, hints);
          stage = TSTAGE::GIVE;
          continue;
        case TSTAGE::GIVE:
          if (next == count) {
            // Moves to empty squares of one worth all gain the same.
            if (nextworth < 0) return GIVEUP(NOMOVEVALUE);
            if (BEATEN(p, nextworth, 0, floor)) return GIVEUP(nextworth);
            PRODUCEQUIET();
            continue;
          }
          move = moves[next++];
          if (!leafparent) return true;
          if (SAMEMOVE(move, refuting) || SAMEMOVE(move, bestcapture)) continue;  // given already
          if (!BEATEN(p, move.gain, BIT(move.to), floor)) return true;
          untried = std::max(untried, move.gain);
          continue;
        case TSTAGE::DONE:
          return false;
      }
    }
  }

  // The most that a move not given is worth (NOMOVEVALUE when every move was given).
  std::int32_t UNTRIED() const { return untried; }

  // The search tells the source the move that stopped its level, for its hints: a capture at
  // a leaf's parent becomes the refutation, a move to an empty square higher up a killer.
  void SETTLEDBY(TORDERHINTS& hints, const TSEARCHMOVE& move) const {
    if (leafparent && ISCAPTURE(move)) hints.refutation = move;
    if (leafparent || ISCAPTURE(move)) return;
    TSEARCHMOVE(&pair)[2] = hints.killers[depth];
    if (SAMEMOVE(pair[0], move)) return;
    pair[1] = pair[0];
    pair[0] = move;
  }

 private:
  enum class TSTAGE { REFUTATION, BESTCAPTURE, LIST, GIVE, DONE };

  std::int32_t side = 0, untried = NOMOVEVALUE;
  int depth = 0, piececount = 0;
  static constexpr bool leafparent = LEAFPARENT;
  TSTAGE stage = TSTAGE::DONE;
  const TREACH* reach = nullptr;
  TREACH carried;             // at a leaf's parent, side's reach carried past last
  TSEARCHMOVE last = NOMOVE;  // at a leaf's parent, the other side's move before it
  TSEARCHMOVE refuting = NOMOVE, bestcapture = NOMOVE;  // at a leaf's parent, when given
  std::uint64_t mobile = ~0ULL;  // the other side's pieces that keep a move (~0: not known)
  struct {
    int from;
    std::uint64_t reach;
  } pieces[64];  // side's pieces that have a move, and where they go
  std::uint64_t empty = 0;
  int nextworth = MOSTQUIETGAIN;  // the worth of the next moves to empty squares to produce
  TSEARCHMOVE ahead[2] = {};      // killers given ahead of their worth
  TSEARCHMOVE moves[64 * TARGETCAPACITY];
  int count = 0, next = 0;  // moves produced so far, and the next of them to give

  // At a leaf's parent: whether a move gaining gain, taking within taken, cannot beat floor.
  bool BEATEN(const TPOSITION& p, std::int32_t gain, std::uint64_t taken, std::int32_t floor) {
    if (!leafparent || gain > floor) return false;
    if (mobile == ~0ULL) mobile = MOBILEPIECES(p);
    return (mobile & ~taken) != 0;
  }

  // Gives no more moves, none of which is worth more than worth.
  bool GIVEUP(std::int32_t worth) {
    untried = std::max(untried, worth);
    stage = TSTAGE::DONE;
    return false;
  }

  // The other side's pieces, pawns aside, that have a move. Fact: such a piece keeps one
  // after any move of side that does not take it: the squares it could go to stay empty or
  // hold a piece of side's, and the first square of each of a slider's rays stays one of them.
  std::uint64_t MOBILEPIECES(const TPOSITION& p) const {
    const int them = COLOUR(-side);
    const std::uint64_t theirs = p.pieces[them];
    std::uint64_t found = 0;
    for (int kind = KNIGHTKIND; kind <= KINGKIND; ++kind) {
      for (std::uint64_t pieces = p.kinds[them][kind]; pieces != 0; pieces &= pieces - 1) {
        const int from = LOWESTSQUARE(pieces);
        const std::uint64_t near = kind == KNIGHTKIND   ? MASKS.knight[from]
                                   : kind == BISHOPKIND ? MASKS.first[from][0]
                                   : kind == ROOKKIND   ? MASKS.first[from][1]
                                                        : MASKS.king[from];  // queens and kings
        if ((near & ~theirs) != 0) found |= BIT(from);
      }
    }
    return found;
  }

  // Whether move (from an earlier position) is a capture of side's here; its gain is set.
  bool STILLACAPTURE(const TPOSITION& p, TSEARCHMOVE& move) const {
    const std::int32_t moving = p.square[move.from] * side, taken = p.square[move.to] * side;
    if (move.from == move.to || moving <= 0 || taken >= 0) return false;
    const int kind = KINDOF(moving);
    const std::uint64_t attacks = kind == PAWNKIND
                                      ? MASKS.pawncaptures[COLOUR(side)][move.from]
                                      : ATTACKS(kind, move.from, p.pieces[0] | p.pieces[1]);
    move.gain = GAIN(p, move.to);
    return (attacks & BIT(move.to)) != 0;
  }

  // side's capture of the most valuable piece it can take (on the square worth most, the
  // lowest of those), by the least valuable of its pieces that can take it; false when side
  // can take nothing. targets: every piece it can take.
  bool BESTCAPTURE(const TPOSITION& p, TSEARCHMOVE& capture, std::uint64_t& targets) const {
    const int us = COLOUR(side);
    const std::uint64_t(&kinds)[6] = p.kinds[us];
    std::uint64_t attacked =
        PAWNMOVES(side, kinds[PAWNKIND], p.pieces[1 - us], 0) | LEAPERREACH(kinds, 0);
    for (int i = 0; i < reach->count; ++i)
      attacked |= reach->attacks[i];
    targets = attacked & p.pieces[1 - us];
    if (targets == 0) return false;
    int to = -1;
    for (int kind = KINGKIND; to < 0; --kind) {
      const std::uint64_t there = p.kinds[1 - us][kind] & targets;
      for (int worth = MOSTQUIETGAIN; there != 0 && to < 0; --worth)
        if (there & WORTHIS[worth]) to = LOWESTSQUARE(there & WORTHIS[worth]);
    }
    int from = -1;
    if (const std::uint64_t pawns = MASKS.pawncaptures[1 - us][to] & kinds[PAWNKIND]) {
      from = LOWESTSQUARE(pawns);
    } else if (const std::uint64_t knights = MASKS.knight[to] & kinds[KNIGHTKIND]) {
      from = LOWESTSQUARE(knights);
    } else {
      int least = KINGKIND;
      for (int i = 0; i < reach->count; ++i) {
        if ((reach->attacks[i] & BIT(to)) != 0 && reach->kind[i] < least) {
          least = reach->kind[i];
          from = reach->square[i];
        }
      }
      if (from < 0) from = LOWESTSQUARE(MASKS.king[to] & kinds[KINGKIND]);
    }
    capture = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), GAIN(p, to)};
    return true;
  }

  // Lists side's captures by gain, and the killers that side has as moves to empty squares.
  void LIST(const TPOSITION& p, const TORDERHINTS& hints) {
    const int us = COLOUR(side);
    const std::uint64_t own = p.pieces[us], enemy = p.pieces[1 - us];
    empty = ~(own | enemy);
    // Pawns first, then knights, sliders and kings: the least valuable first.
    for (std::uint64_t pawns = p.kinds[us][PAWNKIND]; pawns != 0; pawns &= pawns - 1) {
      const int from = LOWESTSQUARE(pawns);
      const bool steps = (MASKS.pawnstep[us][from] & empty) != 0;
      ADDPIECE(from, (MASKS.pawncaptures[us][from] & enemy) |
                         (steps ? MASKS.pawnadvance[us][from] & empty : 0));
    }
    for (std::uint64_t knights = p.kinds[us][KNIGHTKIND]; knights != 0; knights &= knights - 1)
      ADDPIECE(LOWESTSQUARE(knights), MASKS.knight[LOWESTSQUARE(knights)] & ~own);
    for (int i = 0; i < reach->count; ++i)
      ADDPIECE(reach->square[i], reach->attacks[i] & ~own);
    for (std::uint64_t kings = p.kinds[us][KINGKIND]; kings != 0; kings &= kings - 1)
      ADDPIECE(LOWESTSQUARE(kings), MASKS.king[LOWESTSQUARE(kings)] & ~own);
    for (int i = 0; i < piececount; ++i) {
      for (std::uint64_t bits = pieces[i].reach & enemy; bits != 0; bits &= bits - 1) {
        const TSEARCHMOVE move = {static_cast<std::uint8_t>(pieces[i].from),
                                  static_cast<std::uint8_t>(LOWESTSQUARE(bits)),
                                  GAIN(p, LOWESTSQUARE(bits))};
        int j = count++;
        for (; j > 0 && moves[j - 1].gain < move.gain; --j)
          moves[j] = moves[j - 1];
        moves[j] = move;
      }
    }
    if (leafparent) return;
    for (int k = 0; k < 2; ++k) {
      const TSEARCHMOVE& killer = hints.killers[depth][k];
      if (killer.from == killer.to) continue;
      for (int i = 0; i < piececount; ++i) {
        if (pieces[i].from != killer.from || (pieces[i].reach & empty & BIT(killer.to)) == 0)
          continue;
        ahead[k] = killer;
        moves[count++] = {killer.from, killer.to, CENTREWORTH[killer.to]};
      }
    }
  }

  void ADDPIECE(int from, std::uint64_t targets) {
    if (targets != 0) pieces[piececount++] = {from, targets};
  }

  // Produces the moves to empty squares of the next worth, but the killers given already.
  void PRODUCEQUIET() {
    const int worth = nextworth--;
    for (int i = 0; i < piececount; ++i) {
      for (std::uint64_t bits = pieces[i].reach & empty & WORTHIS[worth]; bits != 0;
           bits &= bits - 1) {
        const TSEARCHMOVE move = {static_cast<std::uint8_t>(pieces[i].from),
                                  static_cast<std::uint8_t>(LOWESTSQUARE(bits)), worth};
        if (!SAMEMOVE(move, ahead[0]) && !SAMEMOVE(move, ahead[1])) moves[count++] = move;
      }
    }
  }
};

}  // namespace ALPHABETA
