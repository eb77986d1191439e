// The fixed-depth search.
//
// It examines exactly the moves, in exactly the order, that MOVELIST lists for
// each piece of the side to move, scanning the board from h1 toward a8, and
// keeps the defined values, tables and announcements. For speed it works on a
// private copy of the board made when the search starts (BOARD itself is never
// touched) with per-square target tables derived from the board's step tables,
// and the deepest level, where most moves are examined, scores moves by their
// own contribution without playing them, a piece at a time (SEARCHLEAF).
//
// Values inside are relative to the side to move (higher is better for it):
// the defined score counts from Black's side, so relative = -side * score. A
// move is worth gain - (the opponent's relative value after it), where gain is
// the captured value's magnitude plus 8 - d, d being the destination's
// distance from e4. A call stops as soon as its best reaches beta, and hands
// gain - best down as the opponent's beta: this is the defined bound,
// rewritten relative to the side.
#include "search/search.h"

#include <array>
#include <cstdlib>

#include "board/board.h"
#include "platform/lines.h"

std::int64_t LEVEL = 0;
std::int64_t MAXLEVEL = 5;
std::int64_t SCORE = 0;
std::int64_t BESTA[8], BESTB[8], BESTX[8], BESTY[8];
std::uint64_t SEARCHNODES = 0;

namespace {

// Squares are numbered row * 8 + column: a8 is 0, h1 is 63. The search scans from 63 down.
constexpr int COLUMNOF(int square) {
  return square & 7;
}
constexpr int ROWOF(int square) {
  return square >> 3;
}
constexpr int APART(int a, int b) {
  return a > b ? a - b : b - a;
}

// Every destination of one piece on one square, in list order, for pieces whose moves
// do not depend on the position except for where they stop.
struct TTARGETS {
  std::uint8_t count[64][8] = {};       // per direction (leapers use direction 0)
  std::uint8_t squares[64][8][8] = {};  // leapers list all their squares under direction 0
};

template <std::size_t N>
constexpr TTARGETS RAYTABLE(const STEP (&directions)[N]) {
  TTARGETS table;
  for (int from = 0; from < 64; ++from) {
    for (std::size_t d = 0; d < N; ++d) {
      std::int64_t x = COLUMNOF(from) + directions[d].dc, y = ROWOF(from) + directions[d].dr;
      for (; ONBOARD(x, y); x += directions[d].dc, y += directions[d].dr)
        table.squares[from][d][table.count[from][d]++] = static_cast<std::uint8_t>(y * 8 + x);
    }
  }
  return table;
}

template <std::size_t N>
constexpr TTARGETS LEAPTABLE(const STEP (&steps)[N]) {
  TTARGETS table;
  for (int from = 0; from < 64; ++from) {
    for (const STEP& step : steps) {
      const std::int64_t x = COLUMNOF(from) + step.dc, y = ROWOF(from) + step.dr;
      if (ONBOARD(x, y))
        table.squares[from][0][table.count[from][0]++] = static_cast<std::uint8_t>(y * 8 + x);
    }
  }
  return table;
}

// Diagonals first, then lines: a queen walks like a bishop and then like a rook.
constexpr STEP QUEENDIRECTIONS[8] = {DIAGONALS[0], DIAGONALS[1], DIAGONALS[2], DIAGONALS[3],
                                     LINES[0],     LINES[1],     LINES[2],     LINES[3]};
constexpr TTARGETS QUEENRAYS = RAYTABLE(QUEENDIRECTIONS);
constexpr TTARGETS KNIGHTTARGETS = LEAPTABLE(KNIGHTSTEPS);
constexpr TTARGETS KINGTARGETS = LEAPTABLE(KINGSTEPS);

// 8 - d: how much landing on a square is worth to the side that moves there.
constexpr std::array<std::int32_t, 64> CENTREWORTH = [] {
  std::array<std::int32_t, 64> worth{};
  for (int square = 0; square < 64; ++square)
    worth[square] = 8 - APART(COLUMNOF(square), 4) - APART(ROWOF(square), 4);
  return worth;
}();

// The same destinations as squares of a 64-bit mask (bit n is square n), for the deepest
// level, which often only needs to know how many moves a piece has and whether any of them
// could beat the best so far.
struct TMASKS {
  std::uint64_t ray[64][8] = {};  // the squares of each ray of QUEENRAYS
  bool increasing[8] = {};        // along the ray, square numbers grow
  std::uint64_t knight[64] = {};
  std::uint64_t king[64] = {};
  std::uint64_t pawncaptures[2][64] = {};  // [0] White, [1] Black
  std::uint64_t worthmore[9] = {};         // [b]: squares worth more than b, for b = 0..8
};

constexpr std::uint64_t BIT(int square) {
  return std::uint64_t{1} << square;
}

// The number of squares in a mask. Without a POPCNT instruction (the binary targets every
// x86-64) the compiler's builtin is a library call; this is a handful of inline instructions.
constexpr std::uint64_t COUNTSQUARES(std::uint64_t mask) {
  mask -= (mask >> 1) & 0x5555555555555555ULL;
  mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
  mask = (mask + (mask >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return (mask * 0x0101010101010101ULL) >> 56;
}

constexpr TMASKS MASKS = [] {
  TMASKS masks;
  for (int d = 0; d < 8; ++d) {
    const STEP step = QUEENDIRECTIONS[d];
    masks.increasing[d] = step.dr > 0 || (step.dr == 0 && step.dc > 0);
  }
  for (int from = 0; from < 64; ++from) {
    for (int d = 0; d < 8; ++d)
      for (int i = 0; i < QUEENRAYS.count[from][d]; ++i)
        masks.ray[from][d] |= BIT(QUEENRAYS.squares[from][d][i]);
    for (int i = 0; i < KNIGHTTARGETS.count[from][0]; ++i)
      masks.knight[from] |= BIT(KNIGHTTARGETS.squares[from][0][i]);
    for (int i = 0; i < KINGTARGETS.count[from][0]; ++i)
      masks.king[from] |= BIT(KINGTARGETS.squares[from][0][i]);
    for (int side = 0; side < 2; ++side) {
      const int ahead = ROWOF(from) + (side == 0 ? -1 : 1), column = COLUMNOF(from);
      if (ahead < 0 || ahead > 7) continue;
      if (column > 0) masks.pawncaptures[side][from] |= BIT(ahead * 8 + column - 1);
      if (column < 7) masks.pawncaptures[side][from] |= BIT(ahead * 8 + column + 1);
    }
    for (int b = 0; b < 9; ++b)
      if (CENTREWORTH[from] > b) masks.worthmore[b] |= BIT(from);
  }
  return masks;
}();

// The private board: piece values by square, and which squares each side occupies.
struct TSEARCH {
  std::int32_t square[64];
  std::uint64_t occupied[2];  // [0] White, [1] Black
  std::int64_t maxlevel;
  std::uint64_t nodes;
};

constexpr int SIDEINDEX(int side) {
  return side > 0 ? 0 : 1;
}

// Calls visit(to) for every destination of the piece on from, in MOVELIST's order,
// until visit returns true; then returns true.
template <int side, typename VISIT>
inline bool FOREACHTARGET(const TSEARCH& s, int from, VISIT&& visit) {
  const std::int32_t* square = s.square;
  auto walk = [&](int first, int last) {  // the rays of QUEENRAYS from first to last
    for (int d = first; d <= last; ++d) {
      const std::uint8_t* ray = QUEENRAYS.squares[from][d];
      for (int i = 0, n = QUEENRAYS.count[from][d]; i < n; ++i) {
        const std::int32_t there = square[ray[i]] * side;
        if (there > 0) break;  // own piece
        if (visit(ray[i])) return true;
        if (there != 0) break;  // enemy piece, taken
      }
    }
    return false;
  };
  auto leap = [&](const TTARGETS& table) {
    const std::uint8_t* targets = table.squares[from][0];
    for (int i = 0, n = table.count[from][0]; i < n; ++i)
      if (square[targets[i]] * side <= 0 && visit(targets[i])) return true;
    return false;
  };
  switch (std::abs(square[from])) {
    case PAWNVALUE: {
      const int column = COLUMNOF(from), ahead = ROWOF(from) - side;
      if (ahead < 0 || ahead > 7) return false;
      const int front = ahead * 8 + column;
      if (column > 0 && square[front - 1] * side < 0 && visit(front - 1)) return true;
      if (column < 7 && square[front + 1] * side < 0 && visit(front + 1)) return true;
      if (square[front] != 0) return false;
      if (visit(front)) return true;
      const bool onstartrow = ROWOF(from) == (side > 0 ? 6 : 1);
      return onstartrow && square[front - 8 * side] == 0 && visit(front - 8 * side);
    }
    case KNIGHTVALUE:
      return leap(KNIGHTTARGETS);
    case BISHOPVALUE:
      return walk(0, 3);
    case ROOKVALUE:
      return walk(4, 7);
    case QUEENVALUE:
      return walk(0, 7);
    default:
      return leap(KINGTARGETS);
  }
}

// The destinations FOREACHTARGET visits, as a mask, in no particular order.
template <int side>
inline std::uint64_t TARGETMASK(const TSEARCH& s, int from) {
  const std::uint64_t own = s.occupied[SIDEINDEX(side)], enemy = s.occupied[SIDEINDEX(-side)];
  const std::uint64_t occupied = own | enemy;
  auto rays = [&](int first, int last) {
    std::uint64_t reached = 0;
    for (int d = first; d <= last; ++d) {
      std::uint64_t ray = MASKS.ray[from][d];
      if (const std::uint64_t pieces = ray & occupied) {
        const int stop =
            MASKS.increasing[d] ? __builtin_ctzll(pieces) : 63 - __builtin_clzll(pieces);
        ray ^= MASKS.ray[stop][d];  // the ray ends on the first piece
      }
      reached |= ray;
    }
    return reached & ~own;
  };
  switch (std::abs(s.square[from])) {
    case PAWNVALUE: {
      std::uint64_t reached = MASKS.pawncaptures[SIDEINDEX(side)][from] & enemy;
      const int ahead = ROWOF(from) - side, front = from - 8 * side;
      if (ahead >= 0 && ahead <= 7 && !(occupied & BIT(front))) {
        reached |= BIT(front);
        const bool onstartrow = ROWOF(from) == (side > 0 ? 6 : 1);
        if (onstartrow && !(occupied & BIT(front - 8 * side))) reached |= BIT(front - 8 * side);
      }
      return reached;
    }
    case KNIGHTVALUE:
      return MASKS.knight[from] & ~own;
    case BISHOPVALUE:
      return rays(0, 3);
    case ROOKVALUE:
      return rays(4, 7);
    case QUEENVALUE:
      return rays(0, 7);
    default:
      return MASKS.king[from] & ~own;
  }
}

// Calls visit(from, to) for every move of side, pieces from h1 toward a8, until it returns true.
template <int side, typename VISIT>
inline void FOREACHMOVE(const TSEARCH& s, VISIT&& visit) {
  for (std::uint64_t pieces = s.occupied[SIDEINDEX(side)]; pieces != 0;) {
    const int from = 63 - __builtin_clzll(pieces);
    pieces ^= std::uint64_t{1} << from;
    if (FOREACHTARGET<side>(s, from, [&](int to) { return visit(from, to); })) return;
  }
}

void RECORDBEST(std::int64_t level, int from, int to) {
  BESTA[level] = COLUMNOF(from);
  BESTB[level] = ROWOF(from);
  BESTX[level] = COLUMNOF(to);
  BESTY[level] = ROWOF(to);
}

// The deepest level: each move is worth its gain alone, so none is played, and a piece's
// moves need not be taken one by one. In the defined order the level stops at the first move
// that reaches beta; until then it counts every move and keeps the first move of the highest
// gain. So each piece's destinations are taken as a mask: counted at once, their highest gain
// found from the few captures and the worth of the best quiet square; only the piece holding
// the move that reaches beta is walked in order, and at the end the piece holding the best move.
template <int side>
std::int32_t SEARCHLEAF(TSEARCH& s, std::int64_t level, std::int32_t beta) {
  std::int32_t best = -10000;
  int bestfrom = -1, bestto = -1;  // bestto -1: the first destination of bestfrom worth best
  std::uint64_t nodes = 0;
  const std::uint64_t enemy = s.occupied[SIDEINDEX(-side)];
  auto gain = [&](int to) { return std::abs(s.square[to]) + CENTREWORTH[to]; };
  // Whether a move to one of these squares could beat best.
  auto mayimprove = [&](std::uint64_t targets) {
    if (best < 0) return true;
    if (best < 8 && (targets & ~enemy & MASKS.worthmore[best])) return true;
    for (std::uint64_t captures = targets & enemy; captures != 0; captures &= captures - 1)
      if (gain(__builtin_ctzll(captures)) > best) return true;
    return false;
  };
  // The highest gain of a move to one of these squares (at least one).
  auto highest = [&](std::uint64_t targets) {
    std::int32_t most = 0;
    for (std::uint64_t captures = targets & enemy; captures != 0; captures &= captures - 1)
      most = std::max(most, gain(__builtin_ctzll(captures)));
    const std::uint64_t quiet = targets & ~enemy;
    for (int worth = 8; worth > most && quiet != 0; --worth)
      if (quiet & MASKS.worthmore[worth - 1]) return worth;
    return most;
  };

  for (std::uint64_t pieces = s.occupied[SIDEINDEX(side)]; pieces != 0;) {
    const int from = 63 - __builtin_clzll(pieces);
    pieces ^= BIT(from);
    const std::uint64_t targets = TARGETMASK<side>(s, from);
    if (targets == 0) continue;
    if (mayimprove(targets)) {
      const std::int32_t most = highest(targets);
      if (most >= beta) {  // walk this piece's moves in order up to the one that reaches beta
        FOREACHTARGET<side>(s, from, [&](int to) {
          ++nodes;
          const std::int32_t value = gain(to);
          if (value <= best) return false;
          best = value;
          bestfrom = from;
          bestto = to;
          return best >= beta;
        });
        break;
      }
      if (most > best) {
        best = most;
        bestfrom = from;
        bestto = -1;
      }
    }
    nodes += COUNTSQUARES(targets);
  }
  if (bestfrom >= 0 && bestto < 0) {
    FOREACHTARGET<side>(s, bestfrom, [&](int to) {
      bestto = to;
      return gain(to) == best;
    });
  }
  s.nodes += nodes;
  if (bestfrom >= 0) RECORDBEST(level, bestfrom, bestto);
  return best;
}

template <int side>
std::int32_t SEARCHNODE(TSEARCH& s, std::int64_t level, std::int32_t beta) {
  std::int32_t best = -10000;
  std::uint64_t& own = s.occupied[SIDEINDEX(side)];
  std::uint64_t& enemy = s.occupied[SIDEINDEX(-side)];
  FOREACHMOVE<side>(s, [&](int from, int to) {
    ++s.nodes;
    if (level == 1)
      PRINTREPLY("info currmove " +
                 COORDTOSTR(COLUMNOF(from), ROWOF(from), COLUMNOF(to), ROWOF(to)));
    const std::int32_t moved = s.square[from], captured = s.square[to];
    const std::int32_t gain = std::abs(captured) + CENTREWORTH[to];
    // Play it: a pawn arriving on an end row is a queen. Only these two squares change.
    const bool promotes = std::abs(moved) == PAWNVALUE && (ROWOF(to) == 0 || ROWOF(to) == 7);
    s.square[to] = promotes ? moved * 9 : moved;
    s.square[from] = 0;
    const std::uint64_t frombit = std::uint64_t{1} << from, tobit = std::uint64_t{1} << to;
    own ^= frombit | tobit;
    enemy &= ~tobit;

    std::int32_t value = gain;
    if (level + 1 < s.maxlevel) {
      value -= SEARCHNODE<-side>(s, level + 1, gain - best);
    } else if (level + 1 == s.maxlevel) {
      value -= SEARCHLEAF<-side>(s, level + 1, gain - best);
    }

    s.square[from] = moved;
    s.square[to] = captured;
    own ^= frombit | tobit;
    if (captured != 0) enemy |= tobit;

    if (value <= best) return false;
    RECORDBEST(level, from, to);
    best = value;
    return best >= beta;
  });
  return best;
}

}  // namespace

std::int64_t EVALUATE(std::int64_t side, std::int64_t bound) {
  TSEARCH s;
  s.occupied[0] = s.occupied[1] = 0;
  for (int square = 0; square < 64; ++square) {
    const std::int64_t value = BOARD[ROWOF(square)][COLUMNOF(square)];
    s.square[square] = static_cast<std::int32_t>(value);
    if (value != 0)
      s.occupied[SIDEINDEX(static_cast<int>(SIGN(value)))] |= std::uint64_t{1} << square;
  }
  s.maxlevel = MAXLEVEL;
  s.nodes = 0;
  // Relative to the side: its best starts at -10000, and it stops once that reaches beta.
  const std::int32_t beta = static_cast<std::int32_t>(-side * bound);
  const std::int32_t best =
      side > 0 ? SEARCHNODE<WHITE>(s, LEVEL + 1, beta) : SEARCHNODE<BLACK>(s, LEVEL + 1, beta);
  SEARCHNODES += s.nodes;
  return -side * best;
}
