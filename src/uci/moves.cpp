// Words of a command line, move texts, and the moves step of the position command.
#include "board/board.h"
#include "uci/uci.h"

namespace UCI {

bool CONTAINSONLY(const std::string& text, const std::string& allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

void SPLITWORDS(const std::string& text, char delimiter, TWORDLIST& words) {
  words.clear();
  std::size_t position = 0;
  for (;;) {
    position = text.find_first_not_of(delimiter, position);
    if (position == std::string::npos) return;
    std::size_t end = text.find(delimiter, position);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(position, end - position));
    position = end;
  }
}

bool ISMOVE(const std::string& text) {
  if (text.size() < 4 || text.size() > 5) return false;
  const char* const allowed[5] = {"abcdefgh", "12345678", "abcdefgh", "12345678", "nbrq"};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!CONTAINSONLY(std::string(1, text[i]), allowed[i])) return false;
  }
  return true;
}

bool GETMOVES(const std::string& line, TWORDLIST& moves) {
  TWORDLIST words;
  SPLITWORDS(line, ' ', words);
  moves.clear();
  bool seen = false;
  for (const std::string& word : words) {
    if (!seen) {
      seen = word == "moves";
    } else if (ISMOVE(word)) {
      moves.push_back(word);
    }
  }
  return !moves.empty();
}

void PLAYMOVES(const std::string& line) {
  TWORDLIST moves;
  if (!ISCOMMANDMOVES(line) || !GETMOVES(line, moves)) return;
  for (const std::string& move : moves) {
    MAKEMOVE(move);
    ACTIVECOLOR = -ACTIVECOLOR;
  }
}

}  // namespace UCI
