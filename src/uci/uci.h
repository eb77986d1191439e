// Reading UCI command lines: the command recognisers and the readers of the
// position command's arguments (the move list and the FEN record).
//
// Owns no global state. The two set-up steps write BOARD and ACTIVECOLOR,
// which the board owns. All text tests are exact and case-sensitive, and no
// line is ever trimmed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An ordered list of words; its last index is size() - 1, -1 when empty.
using TWORDLIST = std::vector<std::string>;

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
TPOSITIONDATA PARSEFEN(const std::string& record);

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
bool CONTAINSONLY(const std::string& text, const std::string& allowed);

// Fills words with the maximal runs of characters other than delimiter.
void SPLITWORDS(const std::string& text, char delimiter, TWORDLIST& words);

// A long algebraic move text: a1..h8 twice, then optionally one of n b r q.
bool ISMOVE(const std::string& text);

// Collects the move texts that follow the first word "moves"; true when there is one.
bool GETMOVES(const std::string& line, TWORDLIST& moves);

// True when words[first] .. words[first + 5] (all present) form a valid record.
bool ISFENRECORD(const TWORDLIST& words, std::int64_t first);

// The six fields after the first word "fen", joined by single spaces, when they
// form a valid record; otherwise false and an empty record.
bool GETFEN(const std::string& line, std::string& record);

// The position command's set-up from a FEN record: BOARD and ACTIVECOLOR are
// replaced when the line carries a valid record, and kept otherwise.
void SETUPFEN(const std::string& line);

// The position command's moves step: every move text after "moves" is played
// as written, and the side to move flips after each.
void PLAYMOVES(const std::string& line);

}  // namespace UCI
