// The command recognisers: equals, begins with, or occurs anywhere.
#include "uci/uci.h"

namespace UCI {

// Tests a raw line against fixed keywords and keeps no state; one line can pass several tests, as
// "position startpos moves e2e4" passes three.
static bool BEGINSWITH(const std::string& line, const std::string& keyword) {
  // compare cuts the count to the line's length, so a shorter line such as "g" is simply unequal
  // to "go".
  return line.compare(0, keyword.size(), keyword) == 0;
}

static bool OCCURS(const std::string& line, const std::string& keyword) {
  return line.find(keyword) != std::string::npos;
}

bool ISCOMMANDQUIT(const std::string& line) {
  return line == "quit";
}
bool ISCOMMANDUCI(const std::string& line) {
  return line == "uci";
}
bool ISCOMMANDREADY(const std::string& line) {
  return line == "isready";
}
bool ISCOMMANDNEWGAME(const std::string& line) {
  return line == "ucinewgame";
}
bool ISCOMMANDPOSITION(const std::string& line) {
  return BEGINSWITH(line, "position");
}
bool ISCOMMANDGO(const std::string& line) {
  return BEGINSWITH(line, "go");
}
bool ISCOMMANDSTARTPOS(const std::string& line) {
  return OCCURS(line, "startpos");
}
bool ISCOMMANDMOVES(const std::string& line) {
  // A line with "removes" passes here, but GETMOVES wants the exact word, so nothing is played.
  return OCCURS(line, "moves");
}
bool ISCOMMANDFEN(const std::string& line) {
  return OCCURS(line, "fen");
}

}  // namespace UCI
