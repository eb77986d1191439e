// The board and the rules of moving on it.
//
// Owns the one position the engine keeps: BOARD and ACTIVECOLOR. Nothing else
// describes the game: there are no castling rights, no en passant square, no
// move counters and no history; every rule is decided from the board alone.
//
// Coordinates: a square is (column, row), each 0..7. Column 0 is file a; row 0
// is rank 8 (Black's back rank) and row 7 is rank 1. Functions take the column
// first; BOARD is indexed row first. White pawns move toward row 0.
//
// A square holds 0 (empty) or a piece value: the magnitude is the kind, the
// sign the colour (positive White, negative Black). A side is +1 or -1, so a
// piece belongs to side s exactly when the sign of its value is s.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::int64_t PAWNVALUE = 100;
constexpr std::int64_t KNIGHTVALUE = 270;
constexpr std::int64_t BISHOPVALUE = 300;
constexpr std::int64_t ROOKVALUE = 500;
constexpr std::int64_t QUEENVALUE = 900;  // exactly 9 pawns: promotion multiplies by 9
constexpr std::int64_t KINGVALUE = 5000;

constexpr std::int64_t WHITE = 1;
constexpr std::int64_t BLACK = -1;

// A whole board, indexed (row, column) like BOARD.
using TBOARD = std::int64_t[8][8];

// A move: the square it leaves and the square it reaches, column first.
struct TMOVE {
  std::int64_t fromcolumn, fromrow, tocolumn, torow;
  bool operator==(const TMOVE&) const = default;
};

// The current position and the side to move (+1 White, -1 Black).
extern TBOARD BOARD;
extern std::int64_t ACTIVECOLOR;

// -1, 0 or +1: the colour of a square's value.
constexpr std::int64_t SIGN(std::int64_t value) {
  return (value > 0) - (value < 0);
}

constexpr bool ONBOARD(std::int64_t column, std::int64_t row) {
  return column >= 0 && column <= 7 && row >= 0 && row <= 7;
}

// --- Position and move text ------------------------------------------------

// Loads the start position and makes White the side to move.
void STARTPOS();

// The four-character move text of a move, such as "e2e4" (never a promotion letter).
std::string COORDTOSTR(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn,
                       std::int64_t torow);
std::string COORDTOSTR(const TMOVE& move);

// Reads the first four characters of a move text into coordinates. Checks nothing:
// the text must hold at least four characters.
void STRTOCOORD(std::string_view text, std::int64_t& fromcolumn, std::int64_t& fromrow,
                std::int64_t& tocolumn, std::int64_t& torow);

// The letter of a square: "P N B R Q K" for White, lower case for Black, "." otherwise.
std::string MAN(std::int64_t column, std::int64_t row);

// The board display: BOARDLINECOUNT lines, each beginning with "info string": a frame naming
// the files, a blank line, one line per rank from rank 8 down with the rank's digit at both
// ends, a blank line, the frame again. BOARDLINE gives line index (0 first) of the display of
// the 64 letters of the squares (MAN's), rank 8 first (a8, b8, ..., h8, a7, ..., h1).
constexpr int BOARDLINECOUNT = 12;
std::string BOARDLINE(std::string_view letters, int index);

// Prints the display of BOARD as BOARDLINECOUNT reply lines.
void SHOWBD();

// --- Making moves ------------------------------------------------------------

// Plays a move on BOARD without any legality check, with the board-only rules:
// a pawn stepping diagonally onto an empty square captures en passant, a pawn
// arriving on row 0 or 7 becomes a queen, and a king moving two columns brings
// the corner piece of its row across (castling). ACTIVECOLOR is left alone.
void MAKEMOVE(std::int64_t fromcolumn, std::int64_t fromrow, std::int64_t tocolumn,
              std::int64_t torow);
void MAKEMOVE(const TMOVE& move);

// The same for a move text that passed UCI::ISMOVE. A fifth letter n, b or r
// turns a pawn that was just promoted into that piece; on any other move the
// letter is ignored.
void MAKEMOVE(std::string_view text);

void SAVEBD(TBOARD& copy);
void RESTOREBD(const TBOARD& copy);

// --- Move generation -----------------------------------------------------------

// One step of a piece: column + dc, row + dr.
struct STEP {
  std::int64_t dc;
  std::int64_t dr;
};

// The orders below are the orders in which destinations are listed; the search
// and the legality filter depend on them to choose between equal moves.
inline constexpr STEP DIAGONALS[4] = {{-1, +1}, {+1, +1}, {-1, -1}, {+1, -1}};
inline constexpr STEP LINES[4] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};
inline constexpr STEP KNIGHTSTEPS[8] = {{-1, -2}, {-2, -1}, {+1, -2}, {+2, -1},
                                        {-1, +2}, {-2, +1}, {+1, +2}, {+2, +1}};
inline constexpr STEP KINGSTEPS[8] = {{-1, -1}, {0, -1},  {+1, -1}, {-1, 0},
                                      {+1, 0},  {-1, +1}, {0, +1},  {+1, +1}};

// The most destinations one piece can have (a queen in the centre of an empty board).
constexpr std::int64_t TARGETCAPACITY = 27;

// Lists the destinations of the piece on (column, row) into targetcolumns and
// targetrows (at least TARGETCAPACITY entries each); last is the index of the
// last entry, -1 when there is none. Pseudo-legal: own king safety, castling
// and en passant are not considered.
void MOVELIST(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
              std::int64_t targetrows[], std::int64_t& last);

// The generators behind MOVELIST. Each appends to the list without resetting it.
void PAWN(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
          std::int64_t targetrows[], std::int64_t& last);
void KNIGHT(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
            std::int64_t targetrows[], std::int64_t& last);
void BISHOP(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
            std::int64_t targetrows[], std::int64_t& last);
void ROOK(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
          std::int64_t targetrows[], std::int64_t& last);
void QUEEN(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
           std::int64_t targetrows[], std::int64_t& last);
void KING(std::int64_t column, std::int64_t row, std::int64_t targetcolumns[],
          std::int64_t targetrows[], std::int64_t& last);

// --- Check and legality ---------------------------------------------------------

// True when a piece of the side not to move can reach the king of ACTIVECOLOR.
bool INCHECK();

// Confirms a proposed move of ACTIVECOLOR. True and unchanged when it is legal;
// true and replaced by the first legal move scanning from a8 when it is not;
// false and unchanged when ACTIVECOLOR has no legal move. BOARD is unchanged.
bool FINDLEGAL(TMOVE& move);
