#include "support/positions.h"

#include "board/board.h"

Square square(const std::string& name) {
  return {name[0] - 'a', '8' - name[1]};
}

std::string square_name(Square s) {
  return {static_cast<char>('a' + s.column), static_cast<char>('8' - s.row)};
}

void set_board(const std::string& placement, std::int64_t side) {
  static const std::string letters = "PNBRQK";
  // Same order as the letters above: 'q' becomes 'Q', index 4, and is stored as -900 because black
  // men are negative.
  static const std::int64_t values[] = {100, 270, 300, 500, 900, 5000};
  std::int64_t row = 0, column = 0;
  for (auto& line : BOARD)
    for (auto& value : line)
      value = 0;
  for (char c : placement) {
    if (c == '/') {
      ++row;
      column = 0;
    } else if (c >= '1' && c <= '8') {
      // Only the column moves; the squares were cleared above.
      column += c - '0';
    } else {
      const bool black = c >= 'a';
      const auto kind = letters.find(black ? static_cast<char>(c - 'a' + 'A') : c);
      BOARD[row][column++] = black ? -values[kind] : values[kind];
    }
  }
  ACTIVECOLOR = side;
}

std::string placement_letters(const std::string& placement) {
  std::string letters;
  for (char c : placement) {
    if (c >= '1' && c <= '8') {
      letters.append(static_cast<std::size_t>(c - '0'), '.');
    } else if (c != '/') {
      letters += c;
    }
  }
  return letters;
}

std::string board_placement() {
  std::string out;
  for (std::int64_t row = 0; row <= 7; ++row) {
    // Length of the current run of empty squares, written as one digit before the next man or at
    // the row's end.
    int empty = 0;
    for (std::int64_t column = 0; column <= 7; ++column) {
      const std::string letter = MAN(column, row);
      if (letter == ".") {
        ++empty;
        continue;
      }
      if (empty) out += static_cast<char>('0' + empty);
      empty = 0;
      out += letter;
    }
    if (empty) out += static_cast<char>('0' + empty);
    if (row < 7) out += '/';
  }
  return out;
}

std::vector<std::string> destinations(const std::string& from) {
  std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last;
  const Square s = square(from);
  MOVELIST(s.column, s.row, columns, rows, last);
  std::vector<std::string> out;
  for (std::int64_t k = 0; k <= last; ++k)
    out.push_back(square_name({columns[k], rows[k]}));
  return out;
}
