// The destinations of each kind of piece, in the exact order the generators list them.
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/positions.h"

using Names = std::vector<std::string>;

struct GeneratorCase {
  const char* placement;
  const char* from;
  Names expected;
};

TEST(MoveList, ListsDestinationsInGeneratorOrder) {
  const GeneratorCase cases[] = {
      // Sliders: diagonals (a1-ward, h1-ward, a8-ward, h8-ward), then lines (a, h, 8, 1).
      {"8/8/8/8/4Q3/8/8/8", "e4", {"d3", "c2", "b1", "f3", "g2", "h1", "d5", "c6", "b7",
                                   "a8", "f5", "g6", "h7", "d4", "c4", "b4", "a4", "f4",
                                   "g4", "h4", "e5", "e6", "e7", "e8", "e3", "e2", "e1"}},
      {"8/8/8/8/4R3/8/8/8",
       "e4",
       {"d4", "c4", "b4", "a4", "f4", "g4", "h4", "e5", "e6", "e7", "e8", "e3", "e2", "e1"}},
      {"8/8/8/8/4B3/8/8/8",
       "e4",
       {"d3", "c2", "b1", "f3", "g2", "h1", "d5", "c6", "b7", "a8", "f5", "g6", "h7"}},
      // A walk stops before an own piece and on an enemy piece.
      {"8/8/8/8/3PRp2/8/8/8", "e4", {"f4", "e5", "e6", "e7", "e8", "e3", "e2", "e1"}},
      {"8/8/8/8/4N3/8/8/8", "e4", {"d6", "c5", "f6", "g5", "d2", "c3", "f2", "g3"}},
      {"8/8/8/8/8/8/8/N7", "a1", {"b3", "c2"}},
      {"8/8/8/8/4K3/8/8/8", "e4", {"d5", "e5", "f5", "d4", "f4", "d3", "e3", "f3"}},
      {"8/8/8/8/8/8/8/7K", "h1", {"g2", "h2", "g1"}},
      // Pawns: capture toward file a, toward file h, single step, double step after it.
      {"8/8/8/8/8/3p1N2/4P3/8", "e2", {"d3", "e3", "e4"}},
      {"8/4p3/3N1B2/8/8/8/8/8", "e7", {"d6", "f6", "e6", "e5"}},
      {"8/8/8/8/8/4n3/4P3/8", "e2", {}},
      {"8/8/8/8/4n3/8/4P3/8", "e2", {"e3"}},
      {"8/P7/8/8/8/8/8/8", "a7", {"a8"}},
      {"P7/8/8/8/8/8/8/8", "a8", {}},
      {"8/8/8/8/8/8/p7/8", "a2", {"a1"}},
      // The start position: knights and pawns only.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "g1", {"f3", "h3"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "b1", {"a3", "c3"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e2", {"e3", "e4"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "d1", {}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "e1", {}},
  };
  for (const GeneratorCase& c : cases) {
    set_board(c.placement, WHITE);
    EXPECT_EQ(destinations(c.from), c.expected) << c.placement << " " << c.from;
  }
}

TEST(MoveList, StartsFromAnEmptyListAndQueenIsBishopThenRook) {
  set_board("8/8/8/8/2q5/8/8/8", BLACK);
  std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last = 20;
  MOVELIST(2, 4, columns, rows, last);
  const std::int64_t queen_last = last;
  std::int64_t queen_columns[TARGETCAPACITY], queen_rows[TARGETCAPACITY];
  std::copy(columns, columns + TARGETCAPACITY, queen_columns);
  std::copy(rows, rows + TARGETCAPACITY, queen_rows);

  last = -1;
  BISHOP(2, 4, columns, rows, last);
  ROOK(2, 4, columns, rows, last);
  ASSERT_EQ(last, queen_last);
  for (std::int64_t k = 0; k <= last; ++k) {
    EXPECT_EQ(columns[k], queen_columns[k]);
    EXPECT_EQ(rows[k], queen_rows[k]);
  }
}
