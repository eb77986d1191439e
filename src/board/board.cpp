// The position, its start and the text forms of moves and of the board.
#include "board/board.h"

#include "platform/lines.h"

TBOARD BOARD;
std::int64_t ACTIVECOLOR = WHITE;

static constexpr TBOARD START = {
    {-500, -270, -300, -900, -5000, -300, -270, -500},
    {-100, -100, -100, -100, -100, -100, -100, -100},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {100, 100, 100, 100, 100, 100, 100, 100},
    {500, 270, 300, 900, 5000, 300, 270, 500},
};

void STARTPOS() {
  RESTOREBD(START);
  ACTIVECOLOR = WHITE;
}

// File letters count up from 'a' at column 0; rank digits count down from '8' at row 0.
static char FILELETTER(std::int64_t column) {
  return static_cast<char>('a' + column);
}
static char RANKDIGIT(std::int64_t row) {
  return static_cast<char>('8' - row);
}

std::string COORDTOSTR(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn,
                       std::int64_t torow) {
  return {FILELETTER(fromcolumn), RANKDIGIT(fromrow), FILELETTER(tocolumn), RANKDIGIT(torow)};
}

std::string COORDTOSTR(const TMOVE& move) {
  return COORDTOSTR(move.fromcolumn, move.fromrow, move.tocolumn, move.torow);
}

void STRTOCOORD(std::string_view text, std::int64_t& fromcolumn, std::int64_t& fromrow,
                std::int64_t& tocolumn, std::int64_t& torow) {
  auto code = [&](std::size_t i) {
    return static_cast<std::int64_t>(static_cast<unsigned char>(text[i]));
  };
  fromcolumn = code(0) - 'a';
  fromrow = '8' - code(1);
  tocolumn = code(2) - 'a';
  torow = '8' - code(3);
}

std::string MAN(std::int64_t column, std::int64_t row) {
  std::int64_t value = BOARD[row][column];
  char letter = '.';
  switch (value < 0 ? -value : value) {
    case PAWNVALUE:
      letter = 'P';
      break;
    case KNIGHTVALUE:
      letter = 'N';
      break;
    case BISHOPVALUE:
      letter = 'B';
      break;
    case ROOKVALUE:
      letter = 'R';
      break;
    case QUEENVALUE:
      letter = 'Q';
      break;
    case KINGVALUE:
      letter = 'K';
      break;
  }
  if (value < 0 && letter != '.') letter = static_cast<char>(letter - 'A' + 'a');
  return std::string(1, letter);
}

std::array<std::string, 12> BOARDLINES(std::string_view letters) {
  const std::string frame = "info string +   A B C D E F G H   +";
  std::array<std::string, 12> lines = {frame, "info string"};
  for (std::int64_t row = 0; row <= 7; ++row) {
    std::string& line = lines[2 + row];
    line = "info string ";
    line += RANKDIGIT(row);
    line += "   ";
    for (std::int64_t column = 0; column <= 7; ++column) {
      line += letters[row * 8 + column];
      line += ' ';
    }
    line += "  ";
    line += RANKDIGIT(row);
  }
  lines[10] = "info string";
  lines[11] = frame;
  return lines;
}

void SHOWBD() {
  std::string letters;
  for (std::int64_t row = 0; row <= 7; ++row)
    for (std::int64_t column = 0; column <= 7; ++column)
      letters += MAN(column, row);
  for (const std::string& line : BOARDLINES(letters))
    PRINTREPLY(line);
}
