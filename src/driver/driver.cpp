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

void IO(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn, std::int64_t torow) {
  REPORTBESTMOVE(fromcolumn, fromrow, tocolumn, torow);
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
  std::int64_t pending[4] = {-1, -1, -1, -1};  // from column below 0: nothing to report
  for (;;) {
    PAUSE(10);
    SCORE = 0;
    IO(pending[0], pending[1], pending[2], pending[3]);
    CHOOSEMOVE(pending[0], pending[1], pending[2], pending[3]);
  }
}
