// The engine's search: which moves are tried, in what order. The root takes its moves in
// the plain search's order (LISTMOVES); below it a move source gives them one at a time in
// the order most likely to settle a position early (TMOVESOURCE), and a leaf's parent first
// tries two captures before anything is listed (TLEAFPARENTMOVES: REFUTATION, BESTCAPTURE).
// The stages are the sources' own; a search asks for the next move. The order below the root
// changes only how much is searched, never what is decided (alphabeta.cpp).
//
// Owns KILLERS and REFUTATION, what earlier positions of the same search taught about the
// order; each search starts them afresh.
#pragma once

#include <cstdint>

#include "search/gains.h"
#include "search/position.h"
#include "search/reach.h"

namespace ALPHABETA {

// The most moves a side can have: a position may hold up to 64 pieces, none with more
// than TARGETCAPACITY moves.
constexpr int MOVECAPACITY = 64 * TARGETCAPACITY;

// Lists the moves of side in the plain search's order: squares from h1 (63) toward a8 (0), each
// piece's destinations in its generator's order. Returns how many.
inline int LISTMOVES(std::int32_t side, TMOVE* moves) {
  int count = 0;
  for (std::uint64_t pieces = P.pieces[COLOUR(side)]; pieces != 0;) {
    const int from = HIGHESTSQUARE(pieces);
    pieces ^= BIT(from);
    FOREACHTARGET(P.square, from, side, [&](int to) {
      moves[count++] = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), GAIN(to)};
      return false;
    });
  }
  return count;
}

// Per depth, the last two moves to an empty square that stopped a search there.
inline TMOVE KILLERS[8][2];
constexpr TMOVE NOKILLERS[2] = {NOMOVEYET, NOMOVEYET};

inline void REMEMBERKILLER(int depth, const TMOVE& move) {
  TMOVE(&killers)[2] = KILLERS[depth];
  if (SAMEMOVE(killers[0], move)) return;
  killers[1] = killers[0];
  killers[0] = move;
}

// The capture that last settled a leaf's parent: it often settles its siblings too.
inline TMOVE REFUTATION;

// Forgets what an earlier search taught.
inline void FORGETORDER() {
  for (auto& killers : KILLERS)
    killers[0] = killers[1] = NOMOVEYET;
  REFUTATION = NOMOVEYET;
}

// The moves of side below the root, one at a time (NEXT), in the order they are tried:
// captures by gain, then the moves to empty squares that lately stopped a search at the
// same depth, then the other moves to empty squares by their worth, one worth at a time (a
// search often stops before it needs the lower ones).
class TMOVESOURCE {
 public:
  TMOVESOURCE(std::int32_t side, const TREACH& reach, const TMOVE (&killers)[2]) {
    LIST(side, reach, killers);
  }
  TMOVESOURCE() = default;  // LIST gives it its moves

  // Lists side's captures, and the moves to empty squares among killers that side has.
  void LIST(std::int32_t side, const TREACH& reach, const TMOVE (&killers)[2]) {
    const int us = COLOUR(side);
    const std::uint64_t own = P.pieces[us], enemy = P.pieces[1 - us];
    empty = ~(own | enemy);
    // Pawns first, then the other pieces, the least valuable first, so that of two
    // captures of one piece the one by the less valuable piece is tried first.
    for (std::uint64_t pawns = P.kinds[us][PAWN]; pawns != 0; pawns &= pawns - 1) {
      const int from = LOWESTSQUARE(pawns);
      const std::uint64_t step = MASKS.pawnstep[us][from] & empty;
      const std::uint64_t steps = step != 0 ? step | (MASKS.pawndouble[us][from] & empty) : 0;
      const std::uint64_t targets = (MASKS.pawncaptures[us][from] & enemy) | steps;
      if (targets != 0) pieces[piececount++] = {from, targets};
    }
    auto leapers = [&](std::uint64_t squares, const std::uint64_t(&masks)[64]) {
      for (; squares != 0; squares &= squares - 1) {
        const int from = LOWESTSQUARE(squares);
        const std::uint64_t targets = masks[from] & ~own;
        if (targets != 0) pieces[piececount++] = {from, targets};
      }
    };
    leapers(P.kinds[us][KNIGHT], MASKS.knight);
    for (int i = 0; i < reach.count; ++i) {
      const std::uint64_t targets = reach.attacks[i] & ~own;
      if (targets != 0) pieces[piececount++] = {reach.square[i], targets};
    }
    leapers(P.kinds[us][KING], MASKS.king);
    for (int i = 0; i < piececount; ++i) {
      for (std::uint64_t bits = pieces[i].reach & enemy; bits != 0; bits &= bits - 1) {
        const int to = LOWESTSQUARE(bits);
        const TMOVE move = {static_cast<std::uint8_t>(pieces[i].from),
                            static_cast<std::uint8_t>(to), GAIN(to)};
        int j = count++;
        for (; j > 0 && moves[j - 1].gain < move.gain; --j)
          moves[j] = moves[j - 1];
        moves[j] = move;
      }
    }
    // Then the moves to empty squares that stopped a search at this depth lately.
    for (int k = 0; k < 2; ++k) {
      const TMOVE& killer = killers[k];
      if (killer.from == killer.to) continue;
      for (int i = 0; i < piececount; ++i) {
        if (pieces[i].from != killer.from || (pieces[i].reach & empty & BIT(killer.to)) == 0)
          continue;
        tried[k] = killer;
        moves[count++] = {killer.from, killer.to, CENTREWORTH[killer.to]};
      }
    }
  }

  // The next move into move; false when none is left. Before the moves to empty squares of
  // each worth, worthtrying(worth) says whether they may still be tried; when it says no,
  // no further move is given, and UNTRIEDWORTH() is that worth.
  template <class WORTHTRYING>
  bool NEXT(TMOVE& move, WORTHTRYING worthtrying) {
    while (next == count) {
      if (nextworth < 0) return false;
      if (!worthtrying(nextworth)) {
        untried = nextworth;
        nextworth = -1;
        return false;
      }
      PRODUCEQUIET();
    }
    move = moves[next++];
    return true;
  }
  bool NEXT(TMOVE& move) {
    return NEXT(move, [](int) { return true; });
  }

  // The worth of the moves to empty squares that worthtrying turned down, or NOMOVE.
  std::int32_t UNTRIEDWORTH() const { return untried; }

 private:
  // The moves of one piece: where it stands and where it can go.
  struct TPIECEMOVES {
    int from;
    std::uint64_t reach;
  };

  TPIECEMOVES pieces[64];
  int piececount = 0;
  std::uint64_t empty = 0;
  int nextworth = MOSTQUIETGAIN;  // the worth of the next moves to empty squares to produce
  std::int32_t untried = NOMOVE;
  TMOVE tried[2] = {};  // moves to empty squares tried ahead of their worth
  TMOVE moves[MOVECAPACITY];
  int count = 0;  // moves produced so far
  int next = 0;   // the next of them to give

  // Whether a move is one tried ahead of its worth.
  bool AHEAD(int from, int to) const {
    return (from == tried[0].from && to == tried[0].to) ||
           (from == tried[1].from && to == tried[1].to);
  }

  // Produces the moves to empty squares of the next worth.
  void PRODUCEQUIET() {
    const int worth = nextworth--;
    for (int i = 0; i < piececount; ++i) {
      for (std::uint64_t bits = pieces[i].reach & empty & WORTHIS[worth]; bits != 0;
           bits &= bits - 1) {
        const int to = LOWESTSQUARE(bits);
        if (AHEAD(pieces[i].from, to)) continue;
        moves[count++] = {static_cast<std::uint8_t>(pieces[i].from), static_cast<std::uint8_t>(to),
                          worth};
      }
    }
  }
};

// side's capture of the most valuable piece it can take, by the least valuable of the pieces
// that can take it; false when side can take nothing. targets: every piece it can take.
inline bool BESTCAPTURE(std::int32_t side, const TREACH& reach, TMOVE& capture,
                        std::uint64_t& targets) {
  const int us = COLOUR(side);
  const std::uint64_t enemy = P.pieces[1 - us];
  const std::uint64_t(&kinds)[6] = P.kinds[us];
  std::uint64_t attacked = PAWNMOVES(side, kinds[PAWN], enemy, 0) | LEAPERREACH(kinds, 0);
  for (int i = 0; i < reach.count; ++i)
    attacked |= reach.attacks[i];
  targets = attacked & enemy;
  if (targets == 0) return false;
  int to = -1;
  for (int kind = KING; to < 0; --kind) {
    const std::uint64_t pieces = P.kinds[1 - us][kind] & targets;
    for (int worth = MOSTQUIETGAIN; pieces != 0 && to < 0; --worth)
      if (pieces & WORTHIS[worth]) to = LOWESTSQUARE(pieces & WORTHIS[worth]);
  }
  int from = -1;
  if (const std::uint64_t pawns = MASKS.pawncaptures[1 - us][to] & kinds[PAWN]) {
    from = LOWESTSQUARE(pawns);
  } else if (const std::uint64_t knights = MASKS.knight[to] & kinds[KNIGHT]) {
    from = LOWESTSQUARE(knights);
  } else {
    int least = KING;
    for (int i = 0; i < reach.count; ++i) {
      if ((reach.attacks[i] & BIT(to)) != 0 && reach.kind[i] < least) {
        least = reach.kind[i];
        from = reach.square[i];
      }
    }
    if (from < 0) from = LOWESTSQUARE(MASKS.king[to] & kinds[KING]);
  }
  capture = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), GAIN(to)};
  return true;
}

// Whether move is a capture of side's here; its gain is then set.
inline bool STILLACAPTURE(std::int32_t side, TMOVE& move) {
  const std::int32_t moving = P.square[move.from] * side, taken = P.square[move.to] * side;
  if (move.from == move.to || moving <= 0 || taken >= 0) return false;
  const int us = COLOUR(side), kind = KINDINDEX(moving);
  const std::uint64_t attacks = kind == PAWN ? MASKS.pawncaptures[us][move.from]
                                             : ATTACKS(kind, move.from, P.pieces[0] | P.pieces[1]);
  move.gain = GAIN(move.to);
  return (attacks & BIT(move.to)) != 0;
}

// Where a move of a leaf's parent comes from.
enum class TSTAGE { REFUTATION, BESTCAPTURE, OTHERS };

// The moves of side at a leaf's parent, one at a time (NEXT), in the order they are tried:
// the capture that settled the last leaf's parent (REFUTATION) while it is still a capture
// here; the capture of the most valuable piece (BESTCAPTURE); then TMOVESOURCE's moves but
// those two. The refutation comes before side's reach is known: carry() gives it only when
// NEXT moves past the refutation, so that a refutation that settles the position costs no
// carrying. stage says where the move NEXT gave last comes from.
template <class CARRY>
class TLEAFPARENTMOVES {
 public:
  TLEAFPARENTMOVES(std::int32_t side, CARRY carry) : side(side), carry(carry) {}

  TSTAGE stage = TSTAGE::REFUTATION;
  std::uint64_t targets = 0;  // every piece side can take, once BESTCAPTURE has been given

  template <class WORTHTRYING>
  bool NEXT(TMOVE& move, WORTHTRYING worthtrying) {
    switch (stage) {
      case TSTAGE::REFUTATION:
        if (!started) {
          started = true;
          refutation = REFUTATION;
          if (STILLACAPTURE(side, refutation)) {
            move = refutation;
            return true;
          }
          refutation = NOMOVEYET;
        }
        reach = &carry();
        stage = TSTAGE::BESTCAPTURE;
        if (BESTCAPTURE(side, *reach, bestcapture, targets)) {
          move = bestcapture;
          return true;
        }
        [[fallthrough]];
      case TSTAGE::BESTCAPTURE:
        stage = TSTAGE::OTHERS;
        others.LIST(side, *reach, NOKILLERS);
        [[fallthrough]];
      case TSTAGE::OTHERS:
        while (others.NEXT(move, worthtrying))
          if (!SAMEMOVE(move, bestcapture) && !SAMEMOVE(move, refutation)) return true;
        return false;
    }
    return false;
  }

  // Whether move is the refutation, which NEXT gave first.
  bool GIVENFIRST(const TMOVE& move) const { return SAMEMOVE(move, refutation); }

  // As TMOVESOURCE's.
  std::int32_t UNTRIEDWORTH() const { return others.UNTRIEDWORTH(); }

 private:
  std::int32_t side;
  CARRY carry;
  bool started = false;
  TMOVE refutation = NOMOVEYET, bestcapture = NOMOVEYET;
  const TREACH* reach = nullptr;
  TMOVESOURCE others;  // listed once the two captures have been given
};

}  // namespace ALPHABETA
