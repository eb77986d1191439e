// FEN records: which are accepted, what they parse to, and which part reaches the board.
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/positions.h"
#include "uci/uci.h"

namespace {

const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// The start record with one field replaced (1 placement ... 6 full-move number).
std::string record_with(int field, const std::string& value) {
  // Only one field differs from a valid record, so a refusal can be blamed on that field.
  std::string fields[6] = {start, "w", "KQkq", "-", "0", "1"};
  fields[field - 1] = value;
  return fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3] + " " + fields[4] + " " +
         fields[5];
}

bool accepted(const std::string& record) {
  std::string out;
  return UCI::GETFEN("position fen " + record, out);
}

}  // namespace

TEST(FenRecord, FieldRules) {
  // Each field has its own rule. The placement needs eight non-empty parts between slashes, so
  // extra slashes pass, and so do ranks that are too wide, but 9 and 0 are not valid digits.
  // Castling letters may repeat and come in any order, but not mix with "-". The en passant square
  // must lie on rank 3 or 6. The half-move counter takes any digits, while the full-move number
  // may not begin with 0 and has no upper limit here.
  struct Case {
    int field;
    std::vector<std::string> good, bad;
  } cases[] = {
      {1,
       {"8/8/8/8/8/8/8/8", start + "/", "/" + start, "rnbqkbnr//pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "88/8/8/8/8/8/8/8", "QQQQQQQQQ/8/8/8/8/8/8/8"},
       {"8/8/8/8/8/8/8", "8/8/8/8/8/8/8/8/8", "9/8/8/8/8/8/8/8", "0/8/8/8/8/8/8/8",
        "x7/8/8/8/8/8/8/8"}},
      {2, {"w", "b"}, {"W", "white", "wb", "B"}},
      {3, {"-", "KQkq", "Qk", "KK"}, {"K-", "x", "--"}},
      {4, {"-", "e3", "e6", "a3", "h6"}, {"e4", "E3", "e", "e33", "i3", "--"}},
      {5, {"0", "00", "123"}, {"-", "1a", "-1"}},
      {6, {"1", "10", "999999999999999999999999999999"}, {"0", "01", "-", "+1"}},
  };
  for (const Case& c : cases) {
    for (const std::string& v : c.good)
      EXPECT_TRUE(accepted(record_with(c.field, v))) << v;
    for (const std::string& v : c.bad)
      EXPECT_FALSE(accepted(record_with(c.field, v))) << v;
  }
}

TEST(FenRecord, FoundAfterTheFirstWordFenWithSixFields) {
  std::string record;
  // Runs of spaces shrink to one in the record, and whatever follows the sixth field is left out.
  EXPECT_TRUE(UCI::GETFEN("position   fen  " + start + "   b  -  -  0   1  moves e2e4", record));
  EXPECT_EQ(record, start + " b - - 0 1");
  // A second "fen" later in the line does not replace the first.
  EXPECT_TRUE(UCI::GETFEN("position fen " + record_with(2, "w") + " fen 8/8/8/8/8/8/8/8 b - - 0 1",
                          record));
  EXPECT_EQ(record, record_with(2, "w"));

  const std::string refused[] = {
      "position fen " + start + " w KQkq - moves e2e4",  // no counters: "moves" is the fifth field
      "position fen " + start + " w KQkq - 0",          "position fen",
      "position defend " + record_with(2, "w"),         "position " + record_with(2, "w"),
  };
  for (const std::string& line : refused) {
    // Old text in the output shows that a refusal also empties the record.
    record = "left over";
    EXPECT_FALSE(UCI::GETFEN(line, record)) << line;
    EXPECT_EQ(record, "") << line;
  }
}

TEST(ParseFen, FillsEveryField) {
  // SQUARES is indexed by file first and then by rank counted from rank 1, unlike BOARD, which
  // takes the row from rank 8 first. So a8 is [0][7] and h1 is [7][0]; black men are negative here
  // too.
  TPOSITIONDATA p = PARSEFEN("k7/8/8/8/8/8/8/6QK b Kq e3 12 345");
  EXPECT_EQ(p.SQUARES[0][7], -6);  // a8
  EXPECT_EQ(p.SQUARES[7][0], 6);   // h1
  EXPECT_EQ(p.SQUARES[6][0], 5);   // g1
  EXPECT_EQ(p.SQUARES[1][7], 0);   // b8 stays empty
  EXPECT_EQ(p.ACTIVE, BLACK);
  EXPECT_EQ(p.CASTLING, "Kq");
  EXPECT_EQ(p.ENPASSANT, "e3");
  EXPECT_EQ(p.HALFMOVE, 12);
  EXPECT_EQ(p.FULLMOVE, 345);
  // A number too large for 64 bits stops at the maximum instead of wrapping.
  EXPECT_EQ(PARSEFEN("8/8/8/8/8/8/8/8 w - - 0 99999999999999999999999999").FULLMOVE,
            std::numeric_limits<std::int64_t>::max());

  const TPOSITIONDATA blank = BLANKPOSITIONDATA();
  // 0 stands for neither side.
  EXPECT_EQ(blank.ACTIVE, 0);
  EXPECT_EQ(blank.CASTLING, "");
  EXPECT_EQ(blank.SQUARES[4][4], 0);
}

TEST(FenSetUp, WritesTheWholeBoardAndTheSide) {
  // Setting up counts empty parts as ranks, though the acceptance check skips them. In
  // "/k7/8/8/8/8/8/8/K7" the first rank is therefore empty, the black king lands on rank 7, and
  // the white king would be on a ninth rank and is dropped.
  const struct {
    std::string line;
    std::string placement;
    std::int64_t side;
  } cases[] = {
      {"position fen " + record_with(2, "w"), start, WHITE},
      {"position fen " + record_with(2, "b"), start, BLACK},
      {"position fen k/8/8/8/8/8/8/7K w - - 0 1", "k7/8/8/8/8/8/8/7K", WHITE},
      // Squares that fall off the grid are dropped; the rest of the record still counts.
      {"position fen 88Q/8/8/8/8/8/8/7K w - - 0 1", "8/8/8/8/8/8/8/7K", WHITE},
      {"position fen QQQQQQQQQ/8/8/8/8/8/8/7K w - - 0 1", "QQQQQQQQ/8/8/8/8/8/8/7K", WHITE},
      {"position fen /k7/8/8/8/8/8/8/K7 b - - 0 1", "8/k7/8/8/8/8/8/8", BLACK},
      {"position fen k7/8//8/8/8/8/8/K7 b - - 0 1", "k7/8/8/8/8/8/8/8", BLACK},
  };
  for (const auto& c : cases) {
    // A stray pawn on d5 and the opposite side to move make sure that both the board and the side
    // really get written.
    set_board("8/8/8/3P4/8/8/8/8", -c.side);
    UCI::SETUPFEN(c.line);
    EXPECT_EQ(board_placement(), c.placement) << c.line;
    EXPECT_EQ(ACTIVECOLOR, c.side) << c.line;
  }

  set_board("8/8/8/3P4/8/8/8/8", BLACK);
  UCI::SETUPFEN("position fen " + record_with(6, "0"));
  EXPECT_EQ(board_placement(), "8/8/8/3P4/8/8/8/8") << "a refused record changes nothing";
  EXPECT_EQ(ACTIVECOLOR, BLACK);
}
