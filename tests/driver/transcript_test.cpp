// Runs the built engine on each transcript under transcripts/: the command
// bytes go in on standard input, and the complete output bytes and the exit
// code must be exactly the ones written down.
//
// A transcript file holds cases, each opened by a line "=== name". Inside a case:
//   > TEXT           a command line: TEXT and a line feed
//   >| TEXT          TEXT alone, no line feed (input that stops mid-line)
//   >> N TEXT        TEXT repeated N times, no line feed (very long lines)
//   < TEXT           a reply line: TEXT followed by CR LF
//   <board PLACEMENT the twelve board lines of a FEN placement
//   <currmoves M...  one "info currmove M" line for each move M
//   exit N           the expected exit code (0 when not given)
// TEXT may hold \r \n \t \s (a blank) \\ and \xHH; "#" starts a comment line.
//
// Usage: transcript_test ENGINE [lf]
//   lf: the engine ends its replies in LF alone (morvane-lf); it must print each transcript
//       with every CR before a LF removed, and nothing else changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/board.h"
#include "support/child_process.h"
#include "support/positions.h"

namespace {

std::string engine_path;
bool lf_line_ends = false;
// The sessions run and the reply bytes compared, for the summary line.
int sessions = 0;
std::size_t compared_bytes = 0;

struct Transcript {
  std::string name;
  std::string input;
  std::string expected;
  int exit_code = 0;
};

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 's':
        out += ' ';
        break;
      case 'x':
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The bytes with each CR that stands before a LF removed.
std::string without_cr_before_lf(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') out += bytes[i];
  }
  return out;
}

// The board display of a FEN placement: the board's own statement of its lines (BOARDLINE,
// pinned by the board's unit tests), each ended by CR LF.
std::string board_lines(const std::string& placement) {
  const std::string letters = placement_letters(placement);
  std::string out;
  for (int index = 0; index < BOARDLINECOUNT; ++index)
    out += BOARDLINE(letters, index) + "\r\n";
  return out;
}

std::vector<Transcript> read_transcripts(const std::filesystem::path& file) {
  std::vector<Transcript> cases;
  std::ifstream in(file);
  std::string line;
  auto rest = [&](std::size_t from) { return line.size() > from ? line.substr(from) : ""; };
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      cases.push_back({file.stem().string() + "." + line.substr(4), "", "", 0});
      continue;
    }
    if (line.empty() || line[0] == '#' || cases.empty()) continue;
    Transcript& t = cases.back();
    if (line.rfind(">|", 0) == 0) {
      t.input += unescape(rest(3));
    } else if (line.rfind(">>", 0) == 0) {
      std::istringstream words(line.substr(2));
      std::size_t count;
      words >> count;
      std::string text = rest(line.find(' ', 3) + 1);
      for (std::size_t i = 0; i < count; ++i)
        t.input += unescape(text);
    } else if (line.rfind(">", 0) == 0) {
      t.input += unescape(rest(2)) + "\n";
    } else if (line.rfind("<board ", 0) == 0) {
      t.expected += board_lines(rest(7));
    } else if (line.rfind("<currmoves ", 0) == 0) {
      std::istringstream moves(rest(11));
      std::string move;
      while (moves >> move)
        t.expected += "info currmove " + move + "\r\n";
    } else if (line.rfind("<", 0) == 0) {
      t.expected += unescape(rest(2)) + "\r\n";
    } else if (line.rfind("exit ", 0) == 0) {
      t.exit_code = std::stoi(rest(5));
    } else {
      ADD_FAILURE() << file << ": cannot read line: " << line;
    }
  }
  return cases;
}

class TranscriptTest : public testing::Test {
 public:
  explicit TranscriptTest(Transcript transcript) : transcript_(std::move(transcript)) {}
  void TestBody() override {
    RunResult run = run_program({engine_path}, transcript_.input, 120);
    ASSERT_FALSE(run.timed_out) << "the engine did not finish";
    EXPECT_EQ(run.exit_code, transcript_.exit_code);
    const std::string& written = transcript_.expected;
    EXPECT_EQ(visible(run.output), visible(lf_line_ends ? without_cr_before_lf(written) : written));
    ++sessions;
    compared_bytes += run.output.size();
  }

 private:
  Transcript transcript_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine_path = argc > 1 ? argv[1] : "morvane";
  lf_line_ends = argc > 2 && std::string(argv[2]) == "lf";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TRANSCRIPT_DIR)) {
    if (entry.path().extension() == ".t") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    for (Transcript& t : read_transcripts(file)) {
      std::string name = t.name;
      testing::RegisterTest("Transcript", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [t]() -> testing::Test* { return new TranscriptTest(t); });
    }
  }
  const int failed = RUN_ALL_TESTS();
  std::printf("summary: %d sessions from %zu transcript files, %zu reply bytes compared\n",
              sessions, files.size(), compared_bytes);
  return failed;
}
