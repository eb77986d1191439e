// The engine's search: the same root decisions as the fixed-depth search, from a small
// part of its tree.
//
// What is observable of a search is its "info currmove" lines and the root entry of the
// best-move tables; nothing reads the deeper entries, the number of moves examined or the
// value returned. So the root keeps the defined order, comparisons and stop, and only what
// it needs to know of each root move is computed below it. Each shortcut rests on one fact:
// - The defined search is a depth-limited minimax whose one bound stops a level only when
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
// never touched), with the target tables of tables.h, which list every destination in the
// order of the move generators.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "board/board.h"
#include "platform/lines.h"
#include "search/search.h"
#include "search/tables.h"

namespace {

using namespace SEARCHTABLES;

constexpr std::int32_t NOMOVE = -10000;  // the value of a side that no move improves on

// --- The private board ------------------------------------------------------------------

struct TMOVE {
  std::uint8_t from, to;
  std::int32_t gain;
};

// Whether two moves go from and to the same squares.
constexpr bool SAMEMOVE(const TMOVE& a, const TMOVE& b) {
  return a.from == b.from && a.to == b.to;
}

// The most moves a side can have: a position may hold up to 64 pieces, none with more
// than 27 moves.
constexpr int MOVECAPACITY = 64 * 27;

// Kinds of piece, as indexes.
enum : int { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING };

struct TPOSITION {
  std::int32_t square[64];    // BOARD's values, by square number (row * 8 + column)
  std::uint64_t pieces[2];    // the squares of White's [0] and Black's [1] pieces
  std::uint64_t kinds[2][6];  // the same, by kind
};

constexpr int COLOUR(std::int32_t side) {
  return side > 0 ? 0 : 1;
}

TPOSITION P;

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

void LOADPOSITION() {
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

// --- Moves --------------------------------------------------------------------------------

inline std::int32_t MAGNITUDE(std::int32_t value) {
  return value < 0 ? -value : value;
}

// Calls visit(to) for each destination of the piece on from, in the generators' order.
template <typename TVISIT>
inline void VISITTARGETS(int from, std::int32_t side, TVISIT visit) {
  const std::int32_t* square = P.square;
  const std::int32_t kind = MAGNITUDE(square[from]);
  if (kind == PAWNVALUE) {
    const int row = ROWOF(from), column = COLUMNOF(from), ahead = row - side;
    if (ahead < 0 || ahead > 7) return;
    // Captures toward file a first, only onto a piece of the other colour.
    if (column > 0 && square[ahead * 8 + column - 1] * side < 0) visit(ahead * 8 + column - 1);
    if (column < 7 && square[ahead * 8 + column + 1] * side < 0) visit(ahead * 8 + column + 1);
    if (square[ahead * 8 + column] != 0) return;
    visit(ahead * 8 + column);
    const bool onstartrow = (side > 0 && row == 6) || (side < 0 && row == 1);
    const int twoahead = (row - 2 * side) * 8 + column;
    if (onstartrow && square[twoahead] == 0) visit(twoahead);
    return;
  }
  if (kind == KNIGHTVALUE || kind == KINGVALUE) {
    const TTARGETS& table = kind == KNIGHTVALUE ? KNIGHTTARGETS : KINGTARGETS;
    for (int i = 0; i < table.count[from][0]; ++i) {
      const int to = table.squares[from][0][i];
      if (square[to] * side <= 0) visit(to);
    }
    return;
  }
  // Sliders: a bishop walks the four diagonals, a rook the four lines, a queen both.
  const int first = kind == ROOKVALUE ? 4 : 0, last = kind == BISHOPVALUE ? 4 : 8;
  for (int d = first; d < last; ++d) {
    for (int i = 0; i < QUEENRAYS.count[from][d]; ++i) {
      const int to = QUEENRAYS.squares[from][d][i];
      if (square[to] * side > 0) break;
      visit(to);
      if (square[to] != 0) break;
    }
  }
}

inline std::int32_t GAIN(int to) {
  return MAGNITUDE(P.square[to]) + CENTREWORTH[to];
}

// Lists the moves of side in the defined order: squares from h1 (63) toward a8 (0), each
// piece's destinations in its generator's order. Returns how many.
int LISTMOVES(std::int32_t side, TMOVE* moves) {
  int count = 0;
  for (std::uint64_t pieces = P.pieces[COLOUR(side)]; pieces != 0;) {
    const int from = 63 - __builtin_clzll(pieces);
    pieces ^= BIT(from);
    VISITTARGETS(from, side, [&](int to) {
      moves[count++] = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), GAIN(to)};
    });
  }
  return count;
}

// The squares of ray d from a square up to and including the first piece on it, without a
// branch: beyond the edge of the board there is no ray.
template <int d>
inline std::uint64_t RAYUPTO(int from, std::uint64_t occupied) {
  const std::uint64_t ray = MASKS.ray[from][d];
  const int first = MASKS.increasing[d] ? __builtin_ctzll((ray & occupied) | BIT(63))
                                        : 63 - __builtin_clzll((ray & occupied) | BIT(0));
  return ray & ~MASKS.ray[first][d];
}

// Where a bishop, and where a rook, could go from a square, up to the first piece on each ray.
inline std::uint64_t DIAGONALREACH(int from, std::uint64_t occupied) {
  return RAYUPTO<0>(from, occupied) | RAYUPTO<1>(from, occupied) | RAYUPTO<2>(from, occupied) |
         RAYUPTO<3>(from, occupied);
}

inline std::uint64_t LINEREACH(int from, std::uint64_t occupied) {
  return RAYUPTO<4>(from, occupied) | RAYUPTO<5>(from, occupied) | RAYUPTO<6>(from, occupied) |
         RAYUPTO<7>(from, occupied);
}

// The squares worth exactly w (8 - d = w), for w = 0..8.
constexpr std::array<std::uint64_t, 9> WORTHIS = [] {
  std::array<std::uint64_t, 9> squares{};
  for (int square = 0; square < 64; ++square)
    squares[CENTREWORTH[square]] |= BIT(square);
  return squares;
}();

constexpr std::uint64_t FILEA = 0x0101010101010101ULL, FILEH = 0x8080808080808080ULL;
constexpr std::uint64_t ROW2 = 0x0000000000ff0000ULL, ROW5 = 0x0000ff0000000000ULL;

// Where side's pawns can go: their captures onto enemy squares, and their steps onto empty
// squares. White pawns go toward row 0 (square numbers fall by 8), Black's toward row 7.
inline std::uint64_t PAWNREACH(std::int32_t side, std::uint64_t pawns, std::uint64_t enemy,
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
    if (captures & arrival) best = arrived + CENTREWORTH[__builtin_ctzll(arrival)];
    for (captures &= ~arrival; captures != 0; captures &= captures - 1)
      best = std::max(best, GAIN(__builtin_ctzll(captures)));
    return best;
  }
  const std::uint64_t moves = reach & empty;
  if (moves == 0) return NOMOVE;
  std::int32_t worth = 8;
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
    reach |= MASKS.knight[__builtin_ctzll(knights)];
  for (std::uint64_t kings = kinds[KING] & ~gone; kings != 0; kings &= kings - 1)
    reach |= MASKS.king[__builtin_ctzll(kings)];
  return reach;
}

// side's reach in P, the least valuable kinds first.
void GATHERREACH(std::int32_t side, TREACH& reach) {
  const std::uint64_t occupied = P.pieces[0] | P.pieces[1];
  for (const int kind : {BISHOP, ROOK, QUEEN})
    for (std::uint64_t pieces = P.kinds[COLOUR(side)][kind]; pieces != 0; pieces &= pieces - 1) {
      const int from = __builtin_ctzll(pieces);
      reach.ADD(from, kind, ATTACKS(kind, from, occupied));
    }
}

// A side's reach after a move from one square to another that leaves occupied occupied;
// promoted is QUEEN when the side's own pawn became one, else -1.
void CARRYREACH(const TREACH& before, int from, int to, std::uint64_t occupied, int promoted,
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
std::int32_t LEAFVALUE(std::int32_t side, const TREACH& reach) {
  const int us = COLOUR(side);
  const std::uint64_t enemy = P.pieces[1 - us], empty = ~(P.pieces[us] | enemy);
  std::uint64_t all =
      PAWNREACH(side, P.kinds[us][PAWN], enemy, empty) | LEAPERREACH(P.kinds[us], 0);
  for (int i = 0; i < reach.count; ++i)
    all |= reach.attacks[i];
  return HIGHESTGAIN(all, enemy, empty);
}

// A move that is not there: for a reach that no move has to be carried past.
constexpr TMOVE NOMOVEYET = {0, 0, 0};

// The same after side's own last move (earlier, already played on P; or NOMOVEYET) and a
// move of the other side that is not played (at a leaf's parent), from side's reach before
// both: it is carried past the two moves as above, but only into one mask.
std::int32_t LEAFVALUEAFTER(std::int32_t side, const TREACH& reach, const TMOVE& earlier,
                            const TMOVE& move) {
  const int us = COLOUR(side);
  const std::uint64_t from = BIT(move.from), to = BIT(move.to);
  const std::uint64_t enemy = (P.pieces[1 - us] & ~from) | to;
  const std::uint64_t occupied = (P.pieces[us] & ~to) | enemy;
  const bool moved = earlier.from != earlier.to;
  const std::uint64_t touched = from | to | (moved ? BIT(earlier.from) | BIT(earlier.to) : 0);
  std::uint64_t all =
      PAWNREACH(side, P.kinds[us][PAWN] & ~to, enemy, ~occupied) | LEAPERREACH(P.kinds[us], to);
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

constexpr TNEIGHBOURS NEIGHBOURS = [] {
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
std::uint64_t MOBILEPIECES(std::int32_t side) {
  const std::uint64_t own = P.pieces[COLOUR(side)];
  std::uint64_t mobile = 0;
  for (std::uint64_t pieces = own; pieces != 0; pieces &= pieces - 1) {
    const int from = __builtin_ctzll(pieces);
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

// --- The search below the root ----------------------------------------------------------------

struct TSEARCH {
  std::uint64_t nodes = 0;  // moves examined
};

// The moves of one piece: where it stands and where it can go.
struct TPIECEMOVES {
  int from;
  std::uint64_t reach;
};

// The moves of side below the root, produced in the order they are tried: captures by gain,
// then the moves to empty squares that lately stopped a search at the same depth, then the
// other moves to empty squares by their worth, one worth at a time (a search often stops
// before it needs the lower ones).
struct TMOVESOURCE {
  TPIECEMOVES pieces[64];
  int piececount = 0;
  std::uint64_t empty = 0;
  int nextworth = 8;    // the worth of the next moves to empty squares to produce
  TMOVE tried[2] = {};  // moves to empty squares tried ahead of their worth
  TMOVE moves[MOVECAPACITY];
  int count = 0;

  // Whether a move is one tried ahead of its worth.
  bool AHEAD(int from, int to) const {
    return (from == tried[0].from && to == tried[0].to) ||
           (from == tried[1].from && to == tried[1].to);
  }

  TMOVESOURCE(std::int32_t side, const TREACH& reach, const TMOVE (&killers)[2]) {
    const int us = COLOUR(side);
    const std::uint64_t own = P.pieces[us], enemy = P.pieces[1 - us];
    empty = ~(own | enemy);
    // Pawns first, then the other pieces, the least valuable first, so that of two
    // captures of one piece the one by the less valuable piece is tried first.
    for (std::uint64_t pawns = P.kinds[us][PAWN]; pawns != 0; pawns &= pawns - 1) {
      const int from = __builtin_ctzll(pawns);
      const std::uint64_t step = MASKS.pawnstep[us][from] & empty;
      const std::uint64_t steps = step != 0 ? step | (MASKS.pawndouble[us][from] & empty) : 0;
      const std::uint64_t targets = (MASKS.pawncaptures[us][from] & enemy) | steps;
      if (targets != 0) pieces[piececount++] = {from, targets};
    }
    auto leapers = [&](std::uint64_t squares, const std::uint64_t(&masks)[64]) {
      for (; squares != 0; squares &= squares - 1) {
        const int from = __builtin_ctzll(squares);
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
        const int to = __builtin_ctzll(bits);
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

  bool QUIETLEFT() const { return nextworth >= 0; }

  // Produces the moves to empty squares of the next worth.
  void PRODUCEQUIET() {
    const int worth = nextworth--;
    for (int i = 0; i < piececount; ++i) {
      for (std::uint64_t bits = pieces[i].reach & empty & WORTHIS[worth]; bits != 0;
           bits &= bits - 1) {
        const int to = __builtin_ctzll(bits);
        if (AHEAD(pieces[i].from, to)) continue;
        moves[count++] = {static_cast<std::uint8_t>(pieces[i].from), static_cast<std::uint8_t>(to),
                          worth};
      }
    }
  }
};

// side's capture of the most valuable piece it can take, by the least valuable of the pieces
// that can take it; false when side can take nothing. targets: every piece it can take.
bool BESTCAPTURE(std::int32_t side, const TREACH& reach, TMOVE& capture, std::uint64_t& targets) {
  const int us = COLOUR(side);
  const std::uint64_t enemy = P.pieces[1 - us];
  const std::uint64_t(&kinds)[6] = P.kinds[us];
  std::uint64_t attacked = PAWNREACH(side, kinds[PAWN], enemy, 0) | LEAPERREACH(kinds, 0);
  for (int i = 0; i < reach.count; ++i)
    attacked |= reach.attacks[i];
  targets = attacked & enemy;
  if (targets == 0) return false;
  int to = -1;
  for (int kind = KING; to < 0; --kind) {
    const std::uint64_t pieces = P.kinds[1 - us][kind] & targets;
    for (int worth = 8; pieces != 0 && to < 0; --worth)
      if (pieces & WORTHIS[worth]) to = __builtin_ctzll(pieces & WORTHIS[worth]);
  }
  int from = -1;
  if (const std::uint64_t pawns = MASKS.pawncaptures[1 - us][to] & kinds[PAWN]) {
    from = __builtin_ctzll(pawns);
  } else if (const std::uint64_t knights = MASKS.knight[to] & kinds[KNIGHT]) {
    from = __builtin_ctzll(knights);
  } else {
    int least = KING;
    for (int i = 0; i < reach.count; ++i) {
      if ((reach.attacks[i] & BIT(to)) != 0 && reach.kind[i] < least) {
        least = reach.kind[i];
        from = reach.square[i];
      }
    }
    if (from < 0) from = __builtin_ctzll(MASKS.king[to] & kinds[KING]);
  }
  capture = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), GAIN(to)};
  return true;
}

// Per depth, the last two moves to an empty square that stopped a search there.
TMOVE KILLERS[8][2];
constexpr TMOVE NOKILLERS[2] = {NOMOVEYET, NOMOVEYET};

void REMEMBERKILLER(int depth, const TMOVE& move) {
  TMOVE(&killers)[2] = KILLERS[depth];
  if (SAMEMOVE(killers[0], move)) return;
  killers[1] = killers[0];
  killers[0] = move;
}

// Whether move is a capture of side's here; its gain is then set.
bool STILLACAPTURE(std::int32_t side, TMOVE& move) {
  const std::int32_t moving = P.square[move.from] * side, taken = P.square[move.to] * side;
  if (move.from == move.to || moving <= 0 || taken >= 0) return false;
  const int us = COLOUR(side), kind = KINDINDEX(moving);
  const std::uint64_t attacks = kind == PAWN ? MASKS.pawncaptures[us][move.from]
                                             : ATTACKS(kind, move.from, P.pieces[0] | P.pieces[1]);
  move.gain = GAIN(move.to);
  return (attacks & BIT(move.to)) != 0;
}

// The capture that last settled a leaf's parent: it often settles its siblings too.
TMOVE REFUTATION;

// The value of a leaf's parent (two plies left) for side, as SEARCH gives it, after the
// other side's move last (played on P). mine and theirs are the two sides' reach before
// last; they are carried past it only when the capture that settled the last leaf's parent
// does not settle this one. promoted: as CARRYREACH takes it for the other side.
std::int32_t LEAFPARENT(TSEARCH& s, std::int32_t side, std::int32_t alpha, std::int32_t beta,
                        const TREACH& minebefore, const TREACH& theirsbefore, const TMOVE& last,
                        int promoted) {
  std::int32_t best = NOMOVE;
  TMOVE tried = REFUTATION;
  if (STILLACAPTURE(side, tried)) {
    ++s.nodes;
    best = tried.gain - LEAFVALUEAFTER(-side, theirsbefore, last, tried);
    if (best >= beta) return best;
  } else {
    tried = NOMOVEYET;
  }
  TREACH mine, theirs;
  const std::uint64_t occupied = P.pieces[0] | P.pieces[1];
  CARRYREACH(minebefore, last.from, last.to, occupied, -1, mine);
  CARRYREACH(theirsbefore, last.from, last.to, occupied, promoted, theirs);
  // The opponent's reply gains it 0 or more whenever it keeps a move, so a move is worth at
  // most its gain: one that cannot beat the best so far that way is not played, and counts
  // with its gain as what it is worth at most.
  std::uint64_t mobile = ~std::uint64_t{0};     // not yet known
  auto keepsamove = [&](std::uint64_t taken) {  // after a move that takes on taken
    if (mobile == ~std::uint64_t{0}) mobile = MOBILEPIECES(-side);
    return (mobile & ~taken) != 0;
  };
  auto tryit = [&](const TMOVE& move) {  // true when it settles the position
    ++s.nodes;
    const std::int32_t value = move.gain - LEAFVALUEAFTER(-side, theirs, NOMOVEYET, move);
    if (value <= best) return false;
    best = value;
    if (best < beta) return false;
    if (move.gain > 8) REFUTATION = move;
    return true;
  };
  // The capture of the most valuable piece gains the most of all moves: tried before the
  // moves are listed, it settles most positions.
  TMOVE first = NOMOVEYET;
  std::uint64_t targets = 0;
  if (BESTCAPTURE(side, mine, first, targets)) {
    if (first.gain <= std::max(alpha, best) && keepsamove(targets))
      return std::max(best, first.gain);
    if (!SAMEMOVE(first, tried) && tryit(first)) return best;
  }
  TMOVESOURCE source(side, mine, NOKILLERS);
  for (int i = 0;; ++i) {
    if (i == source.count) {
      if (!source.QUIETLEFT()) break;
      // Every move left goes to an empty square and gains no more than this worth.
      const int worth = source.nextworth;
      if (worth <= std::max(alpha, best) && keepsamove(0)) {
        best = std::max(best, worth);
        break;
      }
      source.PRODUCEQUIET();
      --i;
      continue;
    }
    const TMOVE move = source.moves[i];
    if (SAMEMOVE(move, first) || SAMEMOVE(move, tried)) continue;  // tried first
    if (move.gain <= std::max(alpha, best) && keepsamove(BIT(move.to))) {
      best = std::max(best, move.gain);
      continue;
    }
    if (tryit(move)) break;
  }
  return best;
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
  TMOVESOURCE source(side, mine, KILLERS[depth]);
  for (int i = 0;; ++i) {
    if (i == source.count) {
      if (!source.QUIETLEFT()) break;
      source.PRODUCEQUIET();
      --i;
      continue;
    }
    const TMOVE move = source.moves[i];
    ++s.nodes;
    const std::int32_t value =
        move.gain - SEARCHAFTER(s, side, move, depth - 1, move.gain - beta,
                                move.gain - std::max(alpha, best), mine, theirs);
    if (value > best) {
      best = value;
      if (best >= beta) {
        if (move.gain <= 8) REMEMBERKILLER(depth, move);
        break;
      }
    }
  }
  return best;
}

}  // namespace

// --- The root -----------------------------------------------------------------------------

std::int64_t EVALUATE(std::int64_t side64, std::int64_t bound) {
  const std::int32_t side = static_cast<std::int32_t>(side64);
  const int level = static_cast<int>(LEVEL) + 1, depth = static_cast<int>(MAXLEVEL - LEVEL);
  // The defined bound and best, relative to the side to move (no value comes near a million).
  const std::int32_t beta =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(-side64 * bound, -1000000, 1000000));
  std::int32_t alpha = NOMOVE;
  LOADPOSITION();
  for (auto& killers : KILLERS)
    killers[0] = killers[1] = NOMOVEYET;
  REFUTATION = NOMOVEYET;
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
    if (value <= alpha) continue;  // the defined improvement test is strict
    alpha = value;
    BESTA[level] = COLUMNOF(move.from);
    BESTB[level] = ROWOF(move.from);
    BESTX[level] = COLUMNOF(move.to);
    BESTY[level] = ROWOF(move.to);
    if (alpha >= beta) break;  // the defined stop, inclusive
  }
  SEARCHNODES += s.nodes;
  return -side64 * alpha;
}
