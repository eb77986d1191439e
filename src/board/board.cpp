// The position, its start and the text forms of moves and of the board.
#include "board/board.h"

#include "platform/lines.h"

// Static storage starts zeroed, so every square is empty until STARTPOS or RESTOREBD fills the
// board.
TBOARD BOARD;
std::int64_t ACTIVECOLOR = WHITE;

// Rows run from rank 8 down, so START[7][4] = 5000 puts the white king on e1.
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
  // The braces build a string from four characters: (4, 6, 4, 4) gives "e2e4".
  return {FILELETTER(fromcolumn), RANKDIGIT(fromrow), FILELETTER(tocolumn), RANKDIGIT(torow)};
}

std::string COORDTOSTR(const TMOVE& move) {
  return COORDTOSTR(move.fromcolumn, move.fromrow, move.tocolumn, move.torow);
}

void STRTOCOORD(std::string_view text, std::int64_t& fromcolumn, std::int64_t& fromrow,
                std::int64_t& tocolumn, std::int64_t& torow) {
  // Going through unsigned char keeps bytes above 127 from turning negative where char is signed.
  auto code = [&](std::size_t i) {
    return static_cast<std::int64_t>(static_cast<unsigned char>(text[i]));
  };
  // "e2e4" gives 4, 6, 4, 4; other characters can give values outside 0..7, which must not index
  // BOARD.
  fromcolumn = code(0) - 'a';
  fromrow = '8' - code(1);
  tocolumn = code(2) - 'a';
  torow = '8' - code(3);
}

// The letter of a square's value.
static char LETTER(std::int64_t value) {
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
  return letter;
}

std::string MAN(std::int64_t column, std::int64_t row) {
  return std::string(1, LETTER(BOARD[row][column]));
}

std::string BOARDLINE(std::string_view letters, int index) {
  if (index == 0 || index == BOARDLINECOUNT - 1) return "info string +   A B C D E F G H   +";
  if (index == 1 || index == BOARDLINECOUNT - 2) return "info string";
  // A rank's line: its digit at both ends, and a square's letter at every other place.
  const std::int64_t row = index - 2;
  std::string line = "info string 8   . . . . . . . .   8";
  line[12] = line[34] = RANKDIGIT(row);
  for (std::int64_t column = 0; column <= 7; ++column)
    line[16 + 2 * column] = letters[row * 8 + column];
  return line;
}

void SHOWBD() {
  char letters[64];
  for (int square = 0; square < 64; ++square)
    letters[square] = LETTER(BOARD[square / 8][square % 8]);
  for (int index = 0; index < BOARDLINECOUNT; ++index)
    PRINTREPLY(BOARDLINE({letters, 64}, index));
}
