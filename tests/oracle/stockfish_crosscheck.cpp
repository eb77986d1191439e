// Cross-checks the rules against an independent engine. Random legal games are
// played from several positions; in every position reached, the moves our
// legality filter accepts must be exactly Stockfish's legal moves without
// castling and en passant (which the engine never proposes itself), and our
// board, built by playing the same move texts, must equal Stockfish's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "board/board.h"
#include "support/child_process.h"
#include "support/positions.h"
#include "support/random.h"

namespace {

std::string stockfish_path = "stockfish";

struct Oracle {
  ChildProcess process{{stockfish_path}};

  std::string expect_line(const std::string& prefix) {
    for (;;) {
      std::optional<std::string> line = process.read_line(30);
      if (!line) throw std::runtime_error("stockfish stopped answering, waiting for " + prefix);
      if (line->rfind(prefix, 0) == 0) return *line;
    }
  }

  // Stockfish's legal moves; waits for the node count before anything else is sent.
  std::vector<std::string> legal_moves(const std::string& position) {
    process.send(position);
    process.send("go perft 1");
    std::vector<std::string> moves;
    for (;;) {
      std::optional<std::string> line = process.read_line(30);
      if (!line) throw std::runtime_error("stockfish stopped answering perft");
      if (line->rfind("Nodes searched", 0) == 0) return moves;
      const std::size_t colon = line->find(": ");
      if (colon == 4 || colon == 5) moves.push_back(line->substr(0, colon));
    }
  }

  std::string placement() {
    process.send("d");
    const std::string fen = expect_line("Fen: ");
    return fen.substr(5, fen.find(' ', 5) - 5);
  }
};

enum class Kind { Plain, Castling, EnPassant, Promotion };

Kind kind_of(const std::string& move) {
  const Square from = square(move.substr(0, 2)), to = square(move.substr(2, 2));
  const std::int64_t piece = BOARD[from.row][from.column];
  const std::int64_t kind = piece < 0 ? -piece : piece;
  if (move.size() == 5) return Kind::Promotion;
  if (kind == KINGVALUE && std::abs(to.column - from.column) == 2) return Kind::Castling;
  if (kind == PAWNVALUE && to.column != from.column && BOARD[to.row][to.column] == 0)
    return Kind::EnPassant;
  return Kind::Plain;
}

// The from-to pairs that FINDLEGAL confirms unchanged. It accepts nothing outside
// the pseudo-legal lists, so trying each listed move covers every candidate.
std::set<std::string> accepted_moves() {
  std::set<std::string> accepted;
  std::int64_t columns[TARGETCAPACITY], rows[TARGETCAPACITY], last;
  for (std::int64_t row = 0; row <= 7; ++row) {
    for (std::int64_t column = 0; column <= 7; ++column) {
      if (SIGN(BOARD[row][column]) != ACTIVECOLOR) continue;
      MOVELIST(column, row, columns, rows, last);
      for (std::int64_t k = 0; k <= last; ++k) {
        const TMOVE listed = {column, row, columns[k], rows[k]};
        TMOVE move = listed;
        if (FINDLEGAL(move) && move == listed) accepted.insert(COORDTOSTR(listed));
      }
    }
  }
  return accepted;
}

// A pawn's double step that lands beside an enemy pawn, which may then take it en passant.
bool offers_en_passant(const std::string& move) {
  const Square from = square(move.substr(0, 2)), to = square(move.substr(2, 2));
  const std::int64_t pawn = BOARD[from.row][from.column];
  if (pawn != PAWNVALUE && pawn != -PAWNVALUE) return false;
  if (std::abs(to.row - from.row) != 2) return false;
  for (std::int64_t column : {to.column - 1, to.column + 1})
    if (ONBOARD(column, to.row) && BOARD[to.row][column] == -pawn) return true;
  return false;
}

// Picks a move, preferring castling, en passant and promotions (and the double steps that
// allow en passant) when they are there.
std::string pick(const std::vector<std::string>& moves, TRANDOM& random) {
  std::vector<std::string> special;
  for (const std::string& m : moves)
    if (kind_of(m) != Kind::Plain || offers_en_passant(m)) special.push_back(m);
  if (!special.empty() && random.below(3) != 0) return special[random.below(special.size())];
  return moves[random.below(moves.size())];
}

struct Start {
  std::string fen;
  std::int64_t side;
};

const Start starts[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", WHITE},
    {"r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1", WHITE},
    {"r3k2r/1P4P1/8/2pP4/5pP1/8/1p6/R3K2R b KQkq g3 0 1", BLACK},
    {"4k3/PPP5/8/3pP3/8/8/5ppp/K7 w - d6 0 1", WHITE},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", WHITE},
    {"r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 1", WHITE},
};

TEST(StockfishCrossCheck, LegalMovesAndBoardsAgree) {
  Oracle oracle;
  TRANDOM random{20261213};
  std::map<Kind, int> played;
  int positions = 0, moves_compared = 0, games = 0;
  while (positions < 2400) {
    const Start& start = starts[games % std::size(starts)];
    ++games;
    set_board(start.fen.substr(0, start.fen.find(' ')), start.side);
    std::string command = "position fen " + start.fen + " moves";
    for (int ply = 0; ply < 40; ++ply) {
      const std::vector<std::string> legal = oracle.legal_moves(command);
      ASSERT_EQ(board_placement(), oracle.placement()) << command;

      std::set<std::string> expected;
      for (const std::string& m : legal) {
        const Kind kind = kind_of(m);
        if (kind != Kind::Castling && kind != Kind::EnPassant) expected.insert(m.substr(0, 4));
      }
      ASSERT_EQ(accepted_moves(), expected) << command;
      ++positions;
      moves_compared += static_cast<int>(expected.size());
      if (legal.empty()) break;

      const std::string move = pick(legal, random);
      ++played[kind_of(move)];
      MAKEMOVE(move);
      ACTIVECOLOR = -ACTIVECOLOR;
      command += " " + move;
    }
  }
  std::printf(
      "summary: compared %d positions and %d legal moves in %d games; played %d castlings, "
      "%d en passant captures, %d promotions\n",
      positions, moves_compared, games, played[Kind::Castling], played[Kind::EnPassant],
      played[Kind::Promotion]);
  EXPECT_GT(played[Kind::Castling], 20);
  EXPECT_GT(played[Kind::EnPassant], 20);
  EXPECT_GT(played[Kind::Promotion], 40);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) stockfish_path = argv[1];
  return RUN_ALL_TESTS();
}
