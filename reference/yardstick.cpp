// The yardstick (yardstick.h): every node of the plain search, fast.
//
// It examines exactly the moves, in exactly the order, that MOVELIST lists for
// each piece of the side to move, scanning the board from h1 toward a8, and
// keeps the plain search's values, tables, announcements and node count. For
// speed it works on a private copy of the board made when the search starts
// (BOARD itself is never touched) with per-square target tables derived from
// the board's step tables (search/tables.h).
//
// Values inside are relative to the side to move (higher is better for it):
// the plain search's score counts from Black's side, so relative = -side * score. A
// move is worth gain - (the opponent's relative value after it), where gain is
// the captured value's magnitude plus 8 - d, d being the destination's
// distance from e4. A call stops as soon as its best reaches beta, and hands
// gain - best down as the opponent's beta: this is the plain search's bound,
// rewritten relative to the side.
//
// Shortcuts make the deepest level cheap, and each rests on one fact:
// - A move at the deepest level is worth its gain alone, so none is played
//   (SCORELEAF). In the plain search's order the level stops at the first move whose
//   gain reaches beta, and otherwise counts every move and keeps the first move
//   of the highest gain; so a piece's moves can be counted and their highest
//   gain found at once from masks, and only the piece holding the stopping move
//   is looked at in order. Even that needs no walk (FIRSTREACHING): a list runs
//   ray by ray, and along a ray every square up to the last destination is a
//   destination, so the moves listed before a square form a mask.
// - The first move of a list whose gain reaches a threshold is also the first
//   to reach any higher threshold up to its own gain; so a piece remembers the
//   last one found, with that span (FINDREACHING).
// - A piece's moves depend only on the squares in its reach: its own square and,
//   for a slider, each ray up to and including the first piece on it (REACH).
//   Every move changes only its from and to squares, so the summary of a piece
//   of the answering side (count, highest gain, the move remembered) made before
//   a move still holds after it unless one of the two squares lies in its reach.
//   The level above the deepest keeps such summaries for all its moves
//   (SEARCHABOVELEAF, used by SCORELEAF), and the level above that for all of
//   its own (RESUMMARISE). When a summary must be made again, only a slider's
//   reach can have changed, and only along the rays through the two squares,
//   so only those rays are traced again (RESUMMARISEPIECE).
// - Nothing reads the tables during a search, so the deepest level's entry is
//   written once, at the end. When it is the first move of a piece's highest
//   gain, only the line that led to it is kept, and the move is looked for in
//   that line's position at the end (FIRSTOFGAIN).
#include "yardstick.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "board/board.h"
#include "platform/lines.h"
#include "search/search.h"
#include "search/tables.h"

namespace {

using namespace SEARCHTABLES;

// Tables and helpers that only the yardstick uses, beside the engine's own (search/tables.h).

// [b]: the squares worth more than b.
constexpr auto WORTHMORE = [] {
  std::array<std::uint64_t, MOSTQUIETGAIN + 1> squares{};
  for (int square = 0; square < 64; ++square)
    for (int b = 0; b <= MOSTQUIETGAIN; ++b)
      if (CENTREWORTH[square] > b) squares[b] |= BIT(square);
  return squares;
}();

// [from][to]: the ray of MASKS.ray[from] that holds to, or -1 when none does.
constexpr auto DIRECTIONOF = [] {
  std::array<std::array<std::int8_t, 64>, 64> direction{};
  for (int from = 0; from < 64; ++from) {
    direction[from].fill(-1);
    for (int d = 0; d < 8; ++d)
      for (int to = 0; to < 64; ++to)
        if (MASKS.ray[from][d] & BIT(to)) direction[from][to] = static_cast<std::int8_t>(d);
  }
  return direction;
}();

// The number of squares in a mask, with the target's own population count where it has one:
// POPCNT where the compiler may use it, i64.popcnt in WebAssembly, NEON's CNT on ARM (every
// 64-bit ARM; 32-bit ARM when built for NEON). Elsewhere the compiler's builtin is a library
// call, and this is a handful of inline instructions.
int COUNTSQUARES(std::uint64_t mask) {
#if defined(__POPCNT__) || defined(__wasm__) || defined(__ARM_NEON)
  return __builtin_popcountll(mask);
#else
  mask -= (mask >> 1) & 0x5555555555555555ULL;
  mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
  mask = (mask + (mask >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((mask * 0x0101010101010101ULL) >> 56);
#endif
}

using TLINE = std::array<std::uint16_t, 8>;

// The private board: piece values by square, and which squares each side occupies.
struct TSEARCH {
  std::int32_t square[64];
  std::uint64_t occupied[2];  // [0] White, [1] Black
  std::int64_t maxlevel;
  std::uint64_t nodes;
  TLINE line;  // [level]: the move being examined there, from * 64 + to
  // The deepest level's latest improvement, for its table entry at the end of the search.
  struct {
    std::int32_t move;    // from * 64 + to; NOTFOUND: still to look for; -1: none
    std::int32_t square;  // when NOTFOUND: the piece holding it,
    std::int32_t gain;    // the gain it has,
    TLINE line;           // and the line that led to it
  } lastleafbest;
};

constexpr std::int32_t NOTFOUND = -2;

constexpr int SIDEINDEX(int side) {
  return side > 0 ? 0 : 1;
}

// Prints the root's announcement of a move before it is examined.
void ANNOUNCE(int from, int to) {
  PRINTREPLY("info currmove " + COORDTOSTR(COLUMNOF(from), ROWOF(from), COLUMNOF(to), ROWOF(to)));
}

// What playing a move changed: the two squares' old values, and what the move is worth.
struct TPLAYED {
  std::int32_t moved;
  std::int32_t captured;
  std::int32_t gain;
};

// Plays a move of side on the private board: a pawn arriving on an end row is a queen. The
// moves the generators list change only these two squares.
template <int side>
inline TPLAYED PLAY(TSEARCH& s, int from, int to) {
  const TPLAYED played = {s.square[from], s.square[to], std::abs(s.square[to]) + CENTREWORTH[to]};
  const bool promotes = std::abs(played.moved) == PAWNVALUE && (ROWOF(to) == 0 || ROWOF(to) == 7);
  s.square[to] = promotes ? played.moved * 9 : played.moved;
  s.square[from] = 0;
  s.occupied[SIDEINDEX(side)] ^= BIT(from) | BIT(to);
  s.occupied[SIDEINDEX(-side)] &= ~BIT(to);
  return played;
}

template <int side>
inline void TAKEBACK(TSEARCH& s, int from, int to, const TPLAYED& played) {
  s.square[from] = played.moved;
  s.square[to] = played.captured;
  s.occupied[SIDEINDEX(side)] ^= BIT(from) | BIT(to);
  if (played.captured != 0) s.occupied[SIDEINDEX(-side)] |= BIT(to);
}

// REACH for a pawn: its captures, the step ahead when free, and the double step when both
// squares are.
template <int side>
inline std::uint64_t PAWNREACH(const TSEARCH& s, int from, std::uint64_t& targets) {
  const std::uint64_t enemy = s.occupied[SIDEINDEX(-side)];
  const std::uint64_t occupied = s.occupied[SIDEINDEX(side)] | enemy;
  const std::uint64_t captures = MASKS.pawncaptures[SIDEINDEX(side)][from];
  const std::uint64_t step = MASKS.pawnstep[SIDEINDEX(side)][from];
  const std::uint64_t twostep = MASKS.pawndouble[SIDEINDEX(side)][from];
  const std::uint64_t single = step & ~occupied;
  targets = (captures & enemy) | single | (twostep & ~occupied & -std::uint64_t{single != 0});
  return captures | step | twostep | BIT(from);
}

// The squares whose contents decide the moves of the piece on from: its own square, and for
// a slider each ray up to and including the first piece on it. Sets targets to the
// destinations FOREACHTARGET visits, as a mask.
template <int side>
inline std::uint64_t REACH(const TSEARCH& s, int from, std::uint64_t& targets) {
  const std::uint64_t own = s.occupied[SIDEINDEX(side)], enemy = s.occupied[SIDEINDEX(-side)];
  const std::uint64_t occupied = own | enemy;
  auto rays = [&](int first, int last) {
    std::uint64_t reached = 0;
    for (int d = first; d <= last; ++d)
      reached |= RAYREACH(from, d, occupied);
    return reached;
  };
  std::uint64_t reach = 0;
  switch (std::abs(s.square[from])) {
    case PAWNVALUE:
      return PAWNREACH<side>(s, from, targets);
    case KNIGHTVALUE:
      reach = MASKS.knight[from];
      break;
    case BISHOPVALUE:
      reach = rays(0, 3);
      break;
    case ROOKVALUE:
      reach = rays(4, 7);
      break;
    case QUEENVALUE:
      reach = rays(0, 7);
      break;
    default:
      reach = MASKS.king[from];
  }
  targets = reach & ~own;
  return reach | BIT(from);
}

// Calls visit(from, to) for every move of side, pieces from h1 toward a8, until it returns true.
template <int side, typename VISIT>
inline void FOREACHMOVE(const TSEARCH& s, VISIT&& visit) {
  for (std::uint64_t pieces = s.occupied[SIDEINDEX(side)]; pieces != 0;) {
    const int from = HIGHESTSQUARE(pieces);
    pieces ^= std::uint64_t{1} << from;
    if (FOREACHTARGET(s.square, from, side, [&](int to) { return visit(from, to); })) return;
  }
}

void RECORDBEST(std::int64_t level, int from, int to) {
  BESTA[level] = COLUMNOF(from);
  BESTB[level] = ROWOF(from);
  BESTX[level] = COLUMNOF(to);
  BESTY[level] = ROWOF(to);
}

// What the deepest level needs to know of one piece of the side that moves there, to score
// all of that piece's moves at once.
struct TLEAFPIECE {
  std::uint64_t reach;    // see REACH: nothing else can change this piece's moves
  std::uint64_t targets;  // its destinations
  std::int32_t most;      // the highest gain among them; NOGAIN when it has none
  // The last move looked for in this piece (see FINDREACHING): the first destination whose
  // gain reaches any threshold above after and up to upto, and its place in the list.
  std::int32_t after, upto;
  std::uint8_t found, place;
  std::uint8_t count;   // how many destinations
  std::uint8_t square;  // where it stands
};

// The highest gain of a piece without moves: below every bound, so that it never reaches one
// nor improves on anything.
constexpr std::int32_t NOGAIN = -2147483647 - 1;

// What a move onto to is worth to the side that makes it: what it takes plus 8 - d.
inline std::int32_t GAIN(const TSEARCH& s, int to) {
  return std::abs(s.square[to]) + CENTREWORTH[to];
}

// The highest gain of a move of side onto one of targets, or NOGAIN if there is none: the best
// capture, or the worth of the best empty square when that is more.
template <int side>
inline std::int32_t HIGHESTGAIN(const TSEARCH& s, std::uint64_t targets) {
  if (targets == 0) return NOGAIN;
  const std::uint64_t enemy = s.occupied[SIDEINDEX(-side)];
  std::int32_t most = 0;
  for (std::uint64_t captures = targets & enemy; captures != 0; captures &= captures - 1)
    most = std::max(most, GAIN(s, LOWESTSQUARE(captures)));
  const std::uint64_t quiet = targets & ~enemy;
  for (int worth = MOSTQUIETGAIN; worth > most && quiet != 0; --worth)
    if (quiet & WORTHMORE[worth - 1]) return worth;
  return most;
}

// The summary of the piece on from, with its reach and its destinations.
template <int side>
inline TLEAFPIECE SUMMARY(const TSEARCH& s, int from, std::uint64_t reach, std::uint64_t targets) {
  TLEAFPIECE piece;
  piece.reach = reach;
  piece.targets = targets;
  piece.count = static_cast<std::uint8_t>(COUNTSQUARES(targets));
  piece.most = HIGHESTGAIN<side>(s, targets);
  piece.square = static_cast<std::uint8_t>(from);
  piece.after = piece.upto = NOGAIN;  // nothing looked for yet
  return piece;
}

template <int side>
TLEAFPIECE SUMMARISE(const TSEARCH& s, int from) {
  std::uint64_t targets = 0;
  const std::uint64_t reach = REACH<side>(s, from, targets);
  return SUMMARY<side>(s, from, reach, targets);
}

// SUMMARISE for a piece whose summary (before) was made before a move that changed the squares
// in touched, one of them in its reach. A pawn's, knight's or king's reach stays the same; a
// slider's changes only along the rays through those squares, which are traced again.
template <int side>
TLEAFPIECE RESUMMARISEPIECE(const TSEARCH& s, const TLEAFPIECE& before, std::uint64_t touched) {
  const int from = before.square;
  const std::uint64_t own = s.occupied[SIDEINDEX(side)];
  std::uint64_t reach = before.reach, targets;
  switch (std::abs(s.square[from])) {
    case PAWNVALUE:
      reach = PAWNREACH<side>(s, from, targets);
      return SUMMARY<side>(s, from, reach, targets);
    case KNIGHTVALUE:
    case KINGVALUE:
      break;
    default: {
      const std::uint64_t occupied = own | s.occupied[SIDEINDEX(-side)];
      for (std::uint64_t moved = touched & reach & ~BIT(from); moved != 0; moved &= moved - 1) {
        const int d = DIRECTIONOF[from][LOWESTSQUARE(moved)];
        reach = (reach & ~MASKS.ray[from][d]) | RAYREACH(from, d, occupied);
      }
    }
  }
  return SUMMARY<side>(s, from, reach, reach & ~own);
}

// The first destination of piece, in list order, whose gain reaches threshold (there is
// one); sets earlier to the destinations listed before it. A list runs ray by ray, and along a
// ray every square up to the last destination is one.
template <int side>
int FIRSTREACHING(const TSEARCH& s, const TLEAFPIECE& piece, std::int32_t threshold,
                  std::uint64_t& earlier) {
  const int from = piece.square;
  const std::uint64_t targets = piece.targets, enemy = s.occupied[SIDEINDEX(-side)];
  std::uint64_t reaching = 0;
  for (std::uint64_t captures = targets & enemy; captures != 0; captures &= captures - 1) {
    const int to = LOWESTSQUARE(captures);
    if (GAIN(s, to) >= threshold) reaching |= BIT(to);
  }
  const std::uint64_t quiet = targets & ~enemy;
  if (threshold <= 0) {
    reaching |= quiet;
  } else if (threshold <= MOSTQUIETGAIN) {
    reaching |= quiet & WORTHMORE[threshold - 1];
  }
  earlier = 0;
  auto slide = [&](int first, int last) {
    for (int d = first; d <= last; ++d) {
      const std::uint64_t ray = targets & MASKS.ray[from][d];
      if (const std::uint64_t hit = ray & reaching) {
        const int to = MASKS.increasing[d] ? LOWESTSQUARE(hit) : HIGHESTSQUARE(hit);
        earlier |= ray & ~MASKS.ray[to][d] & ~BIT(to);
        return to;
      }
      earlier |= ray;
    }
    return -1;
  };
  auto inorder = [&] {  // pieces without rays: their list, walked
    int found = -1;
    FOREACHTARGET(s.square, from, side, [&](int to) {
      if (reaching & BIT(to))
        found = to;
      else
        earlier |= BIT(to);
      return found >= 0;
    });
    return found;
  };
  switch (std::abs(s.square[from])) {
    case BISHOPVALUE:
      return slide(0, 3);
    case ROOKVALUE:
      return slide(4, 7);
    case QUEENVALUE:
      return slide(0, 7);
    default:
      return inorder();
  }
}

// FIRSTREACHING for a piece whose summary holds, remembering the answer in it: no move listed
// before it reaches threshold, so none reaches a higher one either, and the same move is first
// for every threshold from this one up to its own gain.
template <int side>
inline void FINDREACHING(const TSEARCH& s, TLEAFPIECE& piece, std::int32_t threshold) {
  if (piece.after < threshold && threshold <= piece.upto) return;
  std::uint64_t earlier;
  piece.found = static_cast<std::uint8_t>(FIRSTREACHING<side>(s, piece, threshold, earlier));
  piece.place = static_cast<std::uint8_t>(COUNTSQUARES(earlier) + 1);
  piece.after = threshold - 1;
  piece.upto = GAIN(s, piece.found);
}

// The deepest level, scored from summaries of side's pieces, h1 first, without playing a
// move. In the plain search's order it stops at the first move worth beta or more (nothing before
// it can have reached beta, so that move also improves on the best so far), and otherwise it counts
// every move and keeps the first move of the highest gain. So each piece is taken whole, and only
// in the first piece holding a move worth beta is that move looked for.
//
// kept holds the summaries of the position before the other side's last move, which touched
// the squares in touched. A summary whose reach misses them holds after the move as well; the
// others are made afresh (or skipped: a piece on a touched square has been taken).
template <int side>
std::int32_t SCORELEAF(TSEARCH& s, TLEAFPIECE* kept, int n, std::uint64_t touched,
                       std::int32_t beta) {
  std::int32_t best = -NOMOVESCORE;
  const TLEAFPIECE* holder = nullptr;  // the piece holding the first move worth best
  std::uint64_t nodes = 0;
  for (TLEAFPIECE *slot = kept, *end = kept + n; slot != end; ++slot) {
    TLEAFPIECE* piece = slot;
    TLEAFPIECE fresh;
    if (piece->reach & touched) {
      if (s.square[piece->square] * side <= 0) continue;  // taken by the last move
      fresh = RESUMMARISEPIECE<side>(s, *piece, touched);
      piece = &fresh;
    }
    if (piece->most >= beta) {
      FINDREACHING<side>(s, *piece, beta);
      s.nodes += nodes + static_cast<std::uint64_t>(piece->place);
      s.lastleafbest.move = piece->square * 64 + piece->found;
      return piece->upto;
    }
    nodes += static_cast<std::uint64_t>(piece->count);
    const bool better = piece->most > best;
    best = better ? piece->most : best;
    holder = better ? slot : holder;
  }
  s.nodes += nodes;
  if (holder) {
    s.lastleafbest.move = NOTFOUND;
    s.lastleafbest.square = holder->square;
    s.lastleafbest.gain = best;
    s.lastleafbest.line = s.line;
  }
  return best;
}

// Summarises side's pieces into kept, h1 first; returns how many there are.
template <int side>
int SUMMARISEALL(const TSEARCH& s, TLEAFPIECE* kept) {
  int n = 0;
  for (std::uint64_t pieces = s.occupied[SIDEINDEX(side)]; pieces != 0; ++n) {
    const int square = HIGHESTSQUARE(pieces);
    pieces ^= BIT(square);
    kept[n] = SUMMARISE<side>(s, square);
  }
  return n;
}

// The summaries of side's pieces after its move from → to, made from those of the position
// before it (before, n of them, h1 first): only the moved piece and the pieces whose reach
// holds from or to are made again. Returns how many pieces there are.
template <int side>
int RESUMMARISE(const TSEARCH& s, const TLEAFPIECE* before, int n, int from, int to,
                TLEAFPIECE* kept) {
  const std::uint64_t touched = BIT(from) | BIT(to);
  int count = 0;
  bool placed = false;
  for (int k = 0; k < n; ++k) {
    const TLEAFPIECE& piece = before[k];
    if (!placed && piece.square < to) {
      kept[count++] = SUMMARISE<side>(s, to);
      placed = true;
    }
    if (piece.square == from) continue;
    kept[count++] = piece.reach & touched ? RESUMMARISEPIECE<side>(s, piece, touched) : piece;
  }
  if (!placed) kept[count++] = SUMMARISE<side>(s, to);
  return count;
}

// The moves of side at one level, h1 first, each announced at the root, played, valued as its
// gain minus answer(from, to, bound for the answer) (the other side's value after it), and
// taken back. The first move of the highest value is recorded; the level stops once that
// value reaches beta, and hands gain - best down as the answer's bound.
template <int side, typename ANSWER>
std::int32_t SEARCHMOVES(TSEARCH& s, std::int64_t level, std::int32_t beta, ANSWER&& answer) {
  std::int32_t best = -NOMOVESCORE;
  FOREACHMOVE<side>(s, [&](int from, int to) {
    ++s.nodes;
    if (level == 1) ANNOUNCE(from, to);
    s.line[level] = static_cast<std::uint16_t>(from * 64 + to);
    const TPLAYED played = PLAY<side>(s, from, to);
    const std::int32_t value = played.gain - answer(from, to, played.gain - best);
    TAKEBACK<side>(s, from, to, played);

    if (value <= best) return false;
    RECORDBEST(level, from, to);
    best = value;
    return best >= beta;
  });
  return best;
}

// The level above the deepest: the other side's answers to each move are scored from
// summaries of its pieces made once here, and reused for every move that cannot have changed
// them. When the level above passes its summaries (above, n of them) from before the other
// side's move from → to, they are brought up to date instead of made anew.
template <int side>
std::int32_t SEARCHABOVELEAF(TSEARCH& s, std::int64_t level, std::int32_t beta,
                             const TLEAFPIECE* above, int n, int from, int to) {
  TLEAFPIECE kept[64];
  n = above ? RESUMMARISE<-side>(s, above, n, from, to, kept) : SUMMARISEALL<-side>(s, kept);
  return SEARCHMOVES<side>(s, level, beta, [&](int from, int to, std::int32_t bound) {
    return SCORELEAF<-side>(s, kept, n, BIT(from) | BIT(to), bound);
  });
}

template <int side>
std::int32_t SEARCHNODE(TSEARCH& s, std::int64_t level, std::int32_t beta) {
  // Two levels above the deepest, this side's pieces are summarised once for all the answers
  // below every move (see SEARCHABOVELEAF).
  const bool twoabove = level + 2 == s.maxlevel;
  TLEAFPIECE summaries[64];
  const int n = twoabove ? SUMMARISEALL<side>(s, summaries) : 0;
  return SEARCHMOVES<side>(s, level, beta, [&](int from, int to, std::int32_t bound) {
    if (twoabove) return SEARCHABOVELEAF<-side>(s, level + 1, bound, summaries, n, from, to);
    return level < s.maxlevel ? SEARCHNODE<-side>(s, level + 1, bound) : 0;
  });
}

// Sets up the private board from BOARD.
void SETUP(TSEARCH& s) {
  s.occupied[0] = s.occupied[1] = 0;
  for (int square = 0; square < 64; ++square) {
    const std::int64_t value = BOARD[ROWOF(square)][COLUMNOF(square)];
    s.square[square] = static_cast<std::int32_t>(value);
    if (value != 0)
      s.occupied[SIDEINDEX(static_cast<int>(SIGN(value)))] |= std::uint64_t{1} << square;
  }
  s.maxlevel = MAXLEVEL;
  s.nodes = 0;
  s.lastleafbest.move = -1;
}

// The first move of the highest gain of the deepest level's piece on square, side to move at
// level, in the position the line from level down leads to.
template <int side>
int FIRSTOFGAIN(TSEARCH& s, std::int64_t level, const TLINE& line, int square, std::int32_t gain) {
  if (level == s.maxlevel) {
    std::uint64_t earlier;
    return square * 64 + FIRSTREACHING<side>(s, SUMMARISE<side>(s, square), gain, earlier);
  }
  PLAY<side>(s, line[level] / 64, line[level] % 64);
  return FIRSTOFGAIN<-side>(s, level + 1, line, square, gain);
}

}  // namespace

std::int64_t YARDSTICK(std::int64_t side, std::int64_t bound) {
  TSEARCH s;
  SETUP(s);
  // Relative to the side: its best starts at -NOMOVESCORE, and it stops once that reaches beta.
  const std::int32_t beta = static_cast<std::int32_t>(-side * bound);
  const std::int64_t root = LEVEL + 1;
  std::int32_t best;
  if (root + 1 == s.maxlevel) {
    best = side > 0 ? SEARCHABOVELEAF<WHITE>(s, root, beta, nullptr, 0, 0, 0)
                    : SEARCHABOVELEAF<BLACK>(s, root, beta, nullptr, 0, 0, 0);
  } else {
    best = side > 0 ? SEARCHNODE<WHITE>(s, root, beta) : SEARCHNODE<BLACK>(s, root, beta);
  }
  SEARCHNODES += s.nodes;
  std::int32_t leafbest = s.lastleafbest.move;
  if (leafbest == NOTFOUND) {
    const auto& last = s.lastleafbest;
    TSEARCH replay;
    SETUP(replay);
    leafbest = side > 0 ? FIRSTOFGAIN<WHITE>(replay, root, last.line, last.square, last.gain)
                        : FIRSTOFGAIN<BLACK>(replay, root, last.line, last.square, last.gain);
  }
  if (leafbest >= 0) RECORDBEST(s.maxlevel, leafbest / 64, leafbest % 64);
  return -side * best;
}
