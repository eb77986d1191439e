// FEN records: validation, parsing into TPOSITIONDATA, and the fen set-up.
#include <limits>

#include "board/board.h"
#include "uci/uci.h"

// A piece letter's code is its position in this text, counting from 1, minus 7.
static const std::string PIECELETTERS = "kqrbnp PNBRQK";

// The BOARD value of each piece code, indexed by code + 6.
static constexpr std::int64_t CODEVALUES[13] = {-5000, -900, -500, -300, -270, -100, 0,
                                                100,   270,  300,  500,  900,  5000};

TPOSITIONDATA BLANKPOSITIONDATA() {
  return TPOSITIONDATA();
}

// The value of a string of decimal digits, held at the largest 64-bit value when too long.
static std::int64_t DECIMALVALUE(std::string_view digits) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (char digit : digits) {
    const std::int64_t d = digit - '0';
    value = value > (most - d) / 10 ? most : value * 10 + d;
  }
  return value;
}

// Walks the placement field. Squares that a malformed rank would put off the
// 8 by 8 grid (more than eight squares in a rank, or extra "/" that push the
// last ranks below rank 1) are dropped; the counters move on regardless.
static void PLACEPIECES(std::string_view placement, TPOSITIONDATA& position) {
  std::int64_t file = 1, rank = 8;
  auto ongrid = [&](std::int64_t f) { return f >= 1 && f <= 8 && rank >= 1 && rank <= 8; };
  for (char c : placement) {
    if (c == '/') {
      file = 1;
      --rank;
    } else if (c >= '1' && c <= '8') {
      for (std::int64_t f = file; f < file + (c - '0'); ++f) {
        if (ongrid(f)) position.SQUARES[f - 1][rank - 1] = 0;
      }
      file += c - '0';
    } else if (std::size_t at = PIECELETTERS.find(c); at != std::string::npos) {
      if (ongrid(file))
        position.SQUARES[file - 1][rank - 1] = static_cast<std::int64_t>(at) + 1 - 7;
      ++file;
    }
  }
}

TPOSITIONDATA PARSEFEN(std::string_view record) {
  TPOSITIONDATA position = BLANKPOSITIONDATA();
  std::string_view fields[6];
  std::string_view rest = record;
  for (int i = 0; i < 5; ++i) {
    const std::size_t space = rest.find(' ');
    fields[i] = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  fields[5] = rest;
  PLACEPIECES(fields[0], position);
  position.ACTIVE = fields[1] == "w" ? WHITE : BLACK;
  position.CASTLING = fields[2];
  position.ENPASSANT = fields[3];
  position.HALFMOVE = DECIMALVALUE(fields[4]);
  position.FULLMOVE = DECIMALVALUE(fields[5]);
  return position;
}

namespace UCI {

// Eight rank texts between the "/", each only of digits and piece letters.
static bool ISPLACEMENT(std::string_view word) {
  std::int64_t ranks = 0;
  bool letters = true;
  SPLITWORDS(word, '/', [&](std::string_view rank) {
    ++ranks;
    letters = CONTAINSONLY(rank, "12345678BKNPQRbknpqr");
    return letters && ranks <= 8;
  });
  return letters && ranks == 8;
}

static bool ISENPASSANT(std::string_view word) {
  return word == "-" || (word.size() == 2 && CONTAINSONLY(word.substr(0, 1), "abcdefgh") &&
                         CONTAINSONLY(word.substr(1, 1), "36"));
}

bool ISFENRECORD(const TWORDLIST& words, std::int64_t first) {
  const std::string_view* field = &words[static_cast<std::size_t>(first)];
  return ISPLACEMENT(field[0]) && CONTAINSONLY(field[1], "wb") && field[1].size() == 1 &&
         (CONTAINSONLY(field[2], "KQkq") || field[2] == "-") && ISENPASSANT(field[3]) &&
         CONTAINSONLY(field[4], "0123456789") && CONTAINSONLY(field[5], "0123456789") &&
         field[5][0] != '0';
}

bool GETFEN(const std::string& line, std::string& record) {
  record.clear();
  // The first word "fen" and the six after it; the rest of the line is not looked at.
  TWORDLIST words;
  SPLITWORDS(line, ' ', [&](std::string_view word) {
    if (!words.empty() || word == "fen") words.push_back(word);
    return words.size() < 7;
  });
  if (words.size() < 7) return false;  // no "fen", or fewer than six fields
  if (!ISFENRECORD(words, 1)) return false;
  std::size_t length = 5;
  for (std::size_t i = 1; i <= 6; ++i)
    length += words[i].size();
  record.reserve(length);
  for (std::size_t i = 1; i <= 6; ++i) {
    if (i > 1) record += ' ';
    record += words[i];
  }
  return true;
}

void SETUPFEN(const std::string& line) {
  std::string record;
  if (!GETFEN(line, record)) return;
  const TPOSITIONDATA position = PARSEFEN(record);
  for (std::int64_t row = 0; row <= 7; ++row) {
    for (std::int64_t column = 0; column <= 7; ++column) {
      BOARD[row][column] = CODEVALUES[position.SQUARES[column][7 - row] + 6];
    }
  }
  ACTIVECOLOR = position.ACTIVE;
}

}  // namespace UCI
