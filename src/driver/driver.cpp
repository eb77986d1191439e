#include "driver/driver.h"

#include <new>

#include "board/board.h"
#include "driver/version.h"
#include "platform/lines.h"
#include "platform/platform.h"
#include "search/search.h"
#include "uci/uci.h"

void OPENLOG(const std::string&) {}
void CLOSELOG() {}

[[noreturn]] static void ENDPROCESS() {
  CLOSELOG();
  EXITPROCESS(0);
}

// Set-up (startpos wins over fen), then the move list, then the board display.
static void POSITION(const std::string& line) {
  if (UCI::ISCOMMANDSTARTPOS(line)) {
    STARTPOS();
  } else if (UCI::ISCOMMANDFEN(line)) {
    UCI::SETUPFEN(line);
  }
  UCI::PLAYMOVES(line);
  SHOWBD();
}

TCOMMANDRESULT EXECUTE(const std::string& line) {
  if (UCI::ISCOMMANDQUIT(line)) return TCOMMANDRESULT::QUIT;
  if (UCI::ISCOMMANDUCI(line)) {
    PRINTREPLY("id name Morvane " MORVANE_VERSION);
    PRINTREPLY("id author Tovalind, Sewenna");
    PRINTREPLY("uciok");
  } else if (UCI::ISCOMMANDREADY(line)) {
    PRINTREPLY("readyok");
  } else if (UCI::ISCOMMANDNEWGAME(line)) {
    STARTPOS();
  } else if (UCI::ISCOMMANDPOSITION(line)) {
    POSITION(line);
  } else if (UCI::ISCOMMANDGO(line)) {
    return TCOMMANDRESULT::GO;
  }
  return TCOMMANDRESULT::NEXT;
}

// Carries out a line, or drops it whole when it cannot be handled for lack of memory:
// the position is then put back as it was, and the session goes on.
static TCOMMANDRESULT EXECUTEORDROP(const std::string& line) {
  TBOARD board;
  SAVEBD(board);
  const std::int64_t side = ACTIVECOLOR;
  try {
    return EXECUTE(line);
  } catch (const std::bad_alloc&) {
    RESTOREBD(board);
    ACTIVECOLOR = side;
    return TCOMMANDRESULT::NEXT;
  }
}

void ANNOUNCEROOTMOVE(const TMOVE& move) {
  PRINTREPLY("info currmove " + COORDTOSTR(move));
}

std::optional<TMOVE> GO() {
  const std::optional<TMOVE> move = CHOOSEMOVE(ANNOUNCEROOTMOVE);
  if (!move) PRINTREPLY("bestmove 0000");
  return move;
}

void REPORTBESTMOVE(const TMOVE& move) {
  const std::int64_t moved = BOARD[move.fromrow][move.fromcolumn];
  const bool promotes =
      (moved == PAWNVALUE || moved == -PAWNVALUE) && (move.torow == 0 || move.torow == 7);
  PRINTREPLY("bestmove " + COORDTOSTR(move) + (promotes ? "q" : ""));
  MAKEMOVE(move);
  ACTIVECOLOR = -ACTIVECOLOR;
}

void IO(std::optional<TMOVE> pending) {
  if (pending) REPORTBESTMOVE(*pending);
  std::string line;
  for (;;) {
    if (ATENDOFINPUT()) ENDPROCESS();
    READLINE(line);
    switch (EXECUTEORDROP(line)) {
      case TCOMMANDRESULT::QUIT:
        ENDPROCESS();
      case TCOMMANDRESULT::GO:
        return;
      case TCOMMANDRESULT::NEXT:
        break;
    }
  }
}

void ENGINE() {
  OPENINPUT(STANDARDINPUT());
  LEVEL = 0;
  MAXLEVEL = 5;
  OPENLOG("morvane.log");
  STARTPOS();
  std::optional<TMOVE> pending;  // nothing to report yet
  for (;;) {
    PAUSE(10);
    SCORE = 0;
    IO(pending);
    pending = GO();
  }
}
