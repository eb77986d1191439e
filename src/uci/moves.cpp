// Words of a command line, move texts, and the moves step of the position command.
#include "board/board.h"
#include "uci/uci.h"

namespace UCI {

bool CONTAINSONLY(std::string_view text, std::string_view allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

void SPLITWORDS(std::string_view text, char delimiter, TWORDLIST& words) {
  words.clear();
  FOREACHWORD(text, delimiter, [&](std::string_view word) {
    words.push_back(word);
    return true;
  });
}

bool ISMOVE(std::string_view text) {
  if (text.size() < 4 || text.size() > 5) return false;
  const char* const allowed[5] = {"abcdefgh", "12345678", "abcdefgh", "12345678", "nbrq"};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!CONTAINSONLY(text.substr(i, 1), allowed[i])) return false;
  }
  return true;
}

bool GETMOVES(std::string_view line, TWORDLIST& moves) {
  moves.clear();
  FOREACHMOVE(line, [&](std::string_view move) { moves.push_back(move); });
  return !moves.empty();
}

// Each move is played as soon as it is read: a list of all of them could take many
// times the memory of the line itself.
void PLAYMOVES(const std::string& line) {
  if (!ISCOMMANDMOVES(line)) return;
  FOREACHMOVE(line, [](std::string_view move) {
    MAKEMOVE(move);
    ACTIVECOLOR = -ACTIVECOLOR;
  });
}

}  // namespace UCI
