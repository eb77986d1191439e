// The engine driver: start-up, the engine cycle and the command loop.
//
// Owns the pending move, which lives in the cycle (ENGINE) and reaches the
// command loop by value. Every other piece of state belongs to the board
// (BOARD, ACTIVECOLOR), the search (LEVEL, MAXLEVEL, SCORE, the best-move
// tables) or the line seams (HINPUT).
//
// The commands and their replies are tabled once, in doc/gui.md.
#pragma once

#include <cstdint>
#include <string>

// Log hooks kept for the life cycle of a session; they do nothing.
void OPENLOG(const std::string& filename);
void CLOSELOG();

enum class TCOMMANDRESULT { NEXT, GO, QUIT };

// Carries out one command line and says how the command loop goes on.
TCOMMANDRESULT EXECUTE(const std::string& line);

// The command loop: reports the pending move, then reads and carries out
// commands until "go" (returns) or "quit" and the end of input (ends the process).
void IO(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn, std::int64_t torow);

// Start-up, then the engine cycle for ever.
[[noreturn]] void ENGINE();
