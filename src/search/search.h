// Choosing the engine's move: the engine's search and the move choice. The search decides and
// prints nothing: it tells its caller of each root move through the listener it is handed, and
// returns the move it chose; the driver prints and plays it.
//
// Owns the search globals below. Reads BOARD and ACTIVECOLOR (the board's), never changes them.
//
// What the search decides is defined by the plain search, reference/plain_search.cpp, the
// definition read line by line. The engine's search (alphabeta.cpp, with its private
// position, position.h, and its move source, movesource.h) reaches the same decisions from
// a small part of that tree; doc/search.md says why.
//
// Scores count from Black's side: lower is better for White. A move by side s onto
// (column, row) is worth the value it captures plus s * (d - 8), where d is how many
// columns plus rows the destination lies from e4.
#pragma once

#include <cstdint>
#include <optional>

#include "board/board.h"

// A side without a move scores side * NOMOVESCORE, the best any side starts from; the move
// choice hands the search the bound -side * NOMOVESCORE, which only a line that leaves the
// opponent without a move reaches.
constexpr std::int64_t NOMOVESCORE = 10000;

// Depth of the search in progress: 0 outside it, 1 at the root.
extern std::int64_t LEVEL;
// The deepest level searched; at most 7, the last index of the tables below.
extern std::int64_t MAXLEVEL;
// Running total of the line being searched; 0 before and after a search.
extern std::int64_t SCORE;
// The best move found so far at each level (from column, from row, to column, to row),
// index 1 being the root. Never cleared: an entry keeps its move until a later improvement
// at that level, also across searches. The engine's search writes the root's entry only.
extern std::int64_t BESTA[8], BESTB[8], BESTX[8], BESTY[8];
// Moves the engine's search has examined since the program started.
extern std::uint64_t SEARCHNODES;

// Hears of each root move as the search starts to examine it, before the move is played. A
// plain function: the engine has one listener, and a std::function would bring its exception
// machinery into every WebAssembly file.
using TROOTMOVELISTENER = void (*)(const TMOVE& move);

// Searches the moves of side from level LEVEL + 1 down to MAXLEVEL, telling rootmove of each
// root move when the root is level 1, and leaves the root's choice in the tables exactly as
// the plain search does (the same moves told, the same entry written or kept, the same early
// stop once the root's best reaches bound). Returns the root's value for side, exact unless
// the root stopped early. BOARD, SCORE and LEVEL are left as they were.
std::int64_t EVALUATE(std::int64_t side, std::int64_t bound, TROOTMOVELISTENER rootmove);

// The move in the root entry of the best-move tables.
TMOVE ROOTMOVE();

// The move choice: searches for ACTIVECOLOR, telling rootmove of each root move, and returns
// the root move confirmed or replaced by the legality filter; nothing when ACTIVECOLOR has no
// legal move.
std::optional<TMOVE> CHOOSEMOVE(TROOTMOVELISTENER rootmove);
