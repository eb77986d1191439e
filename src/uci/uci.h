// Reading UCI command lines: the command recognisers and the readers of the
// position command's arguments (the move list and the FEN record).
//
// Owns no global state. The two set-up steps write BOARD and ACTIVECOLOR,
// which the board owns. All text tests are exact and case-sensitive, and no
// line is ever trimmed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of words; its last index is size() - 1, -1 when empty. Each word
// is a view into the text it was cut from, so that text must outlive the list.
// Nothing that handles a whole command line collects its words: a line may be
// megabytes long, and the readers below visit its words in place.
using TWORDLIST = std::vector<std::string_view>;

// A parsed FEN record. SQUARES is indexed [file - 1][rank - 1] (file 1 is a,
// rank 1 is White's first rank) and holds piece codes -6..6 (k q r b n p are
// -6..-1, P N B R Q K are 1..6, 0 is empty).
struct TPOSITIONDATA {
  std::int64_t SQUARES[8][8] = {};
  std::int64_t ACTIVE = 0;  // +1 White, -1 Black, 0 in a blank record
  std::string CASTLING;
  std::string ENPASSANT;
  std::int64_t HALFMOVE = 0;
  std::int64_t FULLMOVE = 0;
};

TPOSITIONDATA BLANKPOSITIONDATA();

// Fills a record from the six validated fields that UCI::GETFEN produces.
TPOSITIONDATA PARSEFEN(std::string_view record);

namespace UCI {

// The line equals the keyword.
bool ISCOMMANDQUIT(const std::string& line);
bool ISCOMMANDUCI(const std::string& line);
bool ISCOMMANDREADY(const std::string& line);
bool ISCOMMANDNEWGAME(const std::string& line);
// The line begins with the keyword.
bool ISCOMMANDPOSITION(const std::string& line);
bool ISCOMMANDGO(const std::string& line);
// The keyword occurs anywhere in the line, also inside a longer word.
bool ISCOMMANDSTARTPOS(const std::string& line);
bool ISCOMMANDMOVES(const std::string& line);
bool ISCOMMANDFEN(const std::string& line);

// True when text is not empty and every character of it occurs in allowed.
bool CONTAINSONLY(std::string_view text, std::string_view allowed);

// Cuts text into its words: calls visit(word) for each maximal run of characters
// other than delimiter, in order, with the word as a view into text; stops early
// when visit returns false. Runs of delimiters anywhere are passed over, so no word
// is empty. The words are visited rather than gathered, since a line may be
// megabytes long.
template <class VISIT>
void SPLITWORDS(std::string_view text, char delimiter, VISIT visit) {
  std::size_t position = 0;
  for (;;) {
    position = text.find_first_not_of(delimiter, position);
    if (position == std::string_view::npos) return;
    const std::size_t end = std::min(text.find(delimiter, position), text.size());
    if (!visit(text.substr(position, end - position))) return;
    position = end;
  }
}

// A long algebraic move text: a1..h8 twice, then optionally one of n b r q.
bool ISMOVE(std::string_view text);

// The move list of a position command: calls visit(move) for each word that follows
// the first word "moves" and passes ISMOVE, in order (other words are skipped).
// True when there was at least one.
template <class VISIT>
bool GETMOVES(std::string_view line, VISIT visit) {
  bool seen = false, any = false;
  SPLITWORDS(line, ' ', [&](std::string_view word) {
    if (!seen) {
      seen = word == "moves";
    } else if (ISMOVE(word)) {
      visit(word);
      any = true;
    }
    return true;
  });
  return any;
}

// True when words[first] .. words[first + 5] (all present) form a valid record.
bool ISFENRECORD(const TWORDLIST& words, std::int64_t first);

// The six fields after the first word "fen", joined by single spaces, when they
// form a valid record; otherwise false and an empty record.
bool GETFEN(const std::string& line, std::string& record);

// The position command's set-up from a FEN record: BOARD and ACTIVECOLOR are
// replaced when the line carries a valid record, and kept otherwise.
void SETUPFEN(const std::string& line);

// The position command's moves step: every move text after "moves" is played
// as written, as it is read, and the side to move flips after each.
void PLAYMOVES(const std::string& line);

}  // namespace UCI
