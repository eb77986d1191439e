// Words of a command line, move texts, and the moves step of the position command.
#include "board/board.h"
#include "uci/uci.h"

namespace UCI {

bool CONTAINSONLY(std::string_view text, std::string_view allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

bool ISMOVE(std::string_view text) {
  if (text.size() < 4 || text.size() > 5) return false;
  const char* const allowed[5] = {"abcdefgh", "12345678", "abcdefgh", "12345678", "nbrq"};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!CONTAINSONLY(text.substr(i, 1), allowed[i])) return false;
  }
  return true;
}

// Each move is played as soon as it is read: a list of all of them could take many
// times the memory of the line itself.
void PLAYMOVES(const std::string& line) {
  if (!ISCOMMANDMOVES(line)) return;
  GETMOVES(line, [](std::string_view move) {
    MAKEMOVE(move);
    ACTIVECOLOR = -ACTIVECOLOR;
  });
}

}  // namespace UCI
