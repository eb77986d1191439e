// The text toolkit of the position command: words, character sets, move texts, move lists.
#include <gtest/gtest.h>

#include "uci/uci.h"

// The commands are matched in three ways: "quit" must equal the whole line, "go" and "position"
// need only begin it, and "startpos", "moves" and "fen" may occur anywhere, even inside another
// word. Case counts throughout.
TEST(Recognisers, EqualsBeginsWithOrOccurs) {
  EXPECT_TRUE(UCI::ISCOMMANDQUIT("quit"));
  EXPECT_FALSE(UCI::ISCOMMANDQUIT("quit "));
  EXPECT_FALSE(UCI::ISCOMMANDUCI("UCI"));
  EXPECT_TRUE(UCI::ISCOMMANDGO("gofast"));
  EXPECT_FALSE(UCI::ISCOMMANDGO(" go"));
  EXPECT_FALSE(UCI::ISCOMMANDGO("g"));
  EXPECT_TRUE(UCI::ISCOMMANDPOSITION("positionx"));
  EXPECT_TRUE(UCI::ISCOMMANDSTARTPOS("position xstartposx"));
  EXPECT_TRUE(UCI::ISCOMMANDMOVES("removes"));
  EXPECT_TRUE(UCI::ISCOMMANDFEN("defend"));
  EXPECT_FALSE(UCI::ISCOMMANDFEN("FEN"));
}

TEST(ContainsOnly, NonEmptyAndEveryCharacterAllowed) {
  EXPECT_FALSE(UCI::CONTAINSONLY("", "abc"));
  EXPECT_FALSE(UCI::CONTAINSONLY("", ""));
  EXPECT_TRUE(UCI::CONTAINSONLY("KK", "KQkq"));
  EXPECT_TRUE(UCI::CONTAINSONLY("qkQK", "KQkq"));
  EXPECT_FALSE(UCI::CONTAINSONLY("K-", "KQkq"));
  // The explicit length keeps the zero character in the text; it is not among the allowed
  // characters, so the text is refused.
  EXPECT_FALSE(UCI::CONTAINSONLY(std::string("a\0", 2), "abc"));
}

TEST(SplitWords, RunsOfDelimitersSeparateNonEmptyWords) {
  const std::pair<std::string, TWORDLIST> cases[] = {
      {"  position   startpos moves  ", {"position", "startpos", "moves"}},
      {"", {}},
      {"     ", {}},
      {"moves\te2e4", {"moves\te2e4"}},  // only the delimiter splits
      {"a", {"a"}},
  };
  // Collects every word; returning true asks SPLITWORDS to go on to the next one.
  auto words = [](std::string_view text, char delimiter) {
    TWORDLIST found;
    UCI::SPLITWORDS(text, delimiter, [&](std::string_view word) {
      found.push_back(word);
      return true;
    });
    return found;
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(words(text, ' '), expected) << "[" << text << "]";
  // Leading, trailing and doubled delimiters produce no empty words.
  EXPECT_EQ(words("/8//8/", '/'), (TWORDLIST{"8", "8"}));
  TWORDLIST first;  // a visitor that returns false stops the cut
  UCI::SPLITWORDS("a b c", ' ', [&](std::string_view word) {
    first.push_back(word);
    return false;
  });
  EXPECT_EQ(first, TWORDLIST{"a"});
}

// Only the form is checked: files a to h, ranks 1 to 8 and an optional q, r, b or n. "e2e4b"
// therefore passes although no pawn promotes on e4, while "e7e8k" and the null move "0000" do not.
TEST(IsMove, AcceptsOnlyLowerCaseLongAlgebraic) {
  for (const char* good : {"e2e4", "a7a8q", "h7h8n", "a1h8", "e2e4b", "e2e4r"})
    EXPECT_TRUE(UCI::ISMOVE(good)) << good;
  for (const char* bad : {"e7e8k", "e7e8Q", "E2E4", "e9e4", "i2i4", "e2e", "e2e4qq", "e2-e4", "",
                          "e0e4", "0000", "e2e4 "})
    EXPECT_FALSE(UCI::ISMOVE(bad)) << bad;
}

TEST(GetMoves, CollectsMoveTextsAfterTheFirstWordMoves) {
  // Here "moves" must be a word of its own, so "removes" and a tab after "moves" find nothing.
  // Words after it that are not move texts, such as "xyz" or a second "moves", are skipped without
  // ending the list.
  const std::pair<std::string, TWORDLIST> cases[] = {
      {"position startpos moves e2e4 e7e5", {"e2e4", "e7e5"}},
      {"position startpos moves e2e4 xyz e7e5", {"e2e4", "e7e5"}},
      {"position e2e4 startpos moves", {}},
      {"position startpos moves e2e4 moves e7e5", {"e2e4", "e7e5"}},
      {"position startpos removes e2e4", {}},
      {"position startpos moves\te2e4", {}},
      {"position startpos   moves   e2e4  ", {"e2e4"}},
  };
  for (const auto& [line, expected] : cases) {
    TWORDLIST moves;
    // The result is true only when at least one move was passed on, so "moves" with nothing after
    // it gives false.
    EXPECT_EQ(UCI::GETMOVES(line, [&](std::string_view move) { moves.push_back(move); }),
              !expected.empty())
        << line;
    EXPECT_EQ(moves, expected) << line;
  }
}
