// The engine driver: start-up, the engine cycle and the command loop, and every line the
// engine says about a search: the root moves, "bestmove" and "bestmove 0000". The search
// only decides; the driver speaks and plays the move.
//
// Owns the pending move, which lives in the cycle (ENGINE) and reaches the
// command loop by value. Every other piece of state belongs to the board
// (BOARD, ACTIVECOLOR), the search (LEVEL, MAXLEVEL, SCORE, the best-move
// tables) or the line seams (HINPUT).
//
// The commands and their replies are tabled once, in doc/gui.md.
#pragma once

#include <optional>
#include <string>

#include "board/board.h"

// Log hooks kept for the life cycle of a session; they do nothing.
void OPENLOG(const std::string& filename);
void CLOSELOG();

enum class TCOMMANDRESULT { NEXT, GO, QUIT };

// Carries out one command line and says how the command loop goes on.
TCOMMANDRESULT EXECUTE(const std::string& line);

// Tells the GUI of a root move that the search starts to examine: "info currmove" and its text.
void ANNOUNCEROOTMOVE(const TMOVE& move);

// The cycle's move choice after "go": the search, its root moves announced, and
// "bestmove 0000" at once when the side to move has no legal move. Returns the move to
// report at the next entry of the command loop, or nothing.
std::optional<TMOVE> GO();

// The best-move report: prints the move as "bestmove", with "q" when a pawn reaches an end
// row, plays it on BOARD and passes the turn.
void REPORTBESTMOVE(const TMOVE& move);

// The command loop: reports the pending move, if any, then reads and carries out
// commands until "go" (returns) or "quit" and the end of input (ends the process).
void IO(std::optional<TMOVE> pending);

// Start-up, then the engine cycle for ever.
[[noreturn]] void ENGINE();
