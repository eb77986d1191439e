// Small helpers for writing board positions and squares in tests the way a person reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Column and row of a square name such as "e4".
struct Square {
  std::int64_t column;
  std::int64_t row;
  bool operator==(const Square&) const = default;
};
Square square(const std::string& name);
std::string square_name(Square s);

// Puts a FEN placement ("8/8/8/8/4Q3/8/8/8") on BOARD and sets ACTIVECOLOR.
void set_board(const std::string& placement, std::int64_t side);

// The 64 square letters of a FEN placement, rank 8 first, as MAN writes them ("." when empty).
std::string placement_letters(const std::string& placement);

// The placement of BOARD in FEN form.
std::string board_placement();

// The destinations MOVELIST gives for the piece on a square, as square names.
std::vector<std::string> destinations(const std::string& from);
