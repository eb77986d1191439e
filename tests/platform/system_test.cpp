// The built engine against what the operating system may hand it: an output that is
// non-blocking and fills up while its reader pauses, one socket for both directions, an
// output whose reader has gone, and an address-space limit that a long line runs into.
//
// Usage: system_test ENGINE [webassembly | 32-bit]
//   webassembly: the engine is a WebAssembly module run by Node.js, whose memory is bounded
//              by the 4 GB WebAssembly can address, not by the process's address space,
//              which Node.js needs far more of: it plays a 100 MB move list (and prints the
//              peak memory), and the line too long to hold is longer than 2 GB;
//   32-bit:    the engine runs in a 32-bit address space that nothing narrows (qemu-arm
//              reserves all of it up front and ignores the guest's limits), so the line
//              too long to hold is longer than any 32-bit process can address.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace {

std::string engine_path;
enum class MemoryBound { AddressSpaceLimit, WebAssembly, ThirtyTwoBits };
MemoryBound memory_bound = MemoryBound::AddressSpaceLimit;
// What the tests checked and counted, for the summary line.
std::vector<std::string> figures;

// n commands that each get one short reply, then "quit": n reply lines in all.
const int REPLIES = 36000;

std::string many_commands() {
  std::string input;
  for (int i = 0; i < REPLIES; ++i)
    input += i % 2 ? "isready\n" : "uci\n";
  return input + "quit\n";
}

std::string many_replies() {
  std::string output;
  for (int i = 0; i < REPLIES; ++i)
    output +=
        i % 2 ? "readyok\r\n" : "id name Morvane 0.2\r\nid author Tovalind, Sewenna\r\nuciok\r\n";
  return output;
}

// Starts the engine with input and output on the given descriptors.
pid_t start_engine(int input, int output) {
  const pid_t pid = fork();
  if (pid == 0) {
    // As a GUI starts it: SIGPIPE as the system sets it, whatever this process inherited.
    std::signal(SIGPIPE, SIG_DFL);
    dup2(input, 0);
    dup2(output, 1);
    execl(engine_path.c_str(), engine_path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Writes all of input to fd from a thread of its own, so the engine may block on
// its output while its input is still arriving.
std::thread feed(int fd, std::string input) {
  return std::thread([fd, input = std::move(input)] {
    std::size_t written = 0;
    while (written < input.size()) {
      const ssize_t n = write(fd, input.data() + written, input.size() - written);
      if (n <= 0) return;
      written += static_cast<std::size_t>(n);
    }
  });
}

// Pauses a second, as a busy GUI may, then reads fd until its end.
std::string read_after_a_pause(int fd) {
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::string output;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return output;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

int exit_code(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t count_lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST(Output, EveryLineArrivesOnANonBlockingPipeWhoseReaderPauses) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
  const pid_t pid = start_engine(in[0], out[1]);
  close(in[0]);
  close(out[1]);
  std::thread writer = feed(in[1], many_commands());
  const std::string output = read_after_a_pause(out[0]);
  writer.join();
  close(in[1]);
  close(out[0]);
  EXPECT_EQ(exit_code(pid), 0);
  figures.push_back("non-blocking pipe: " + std::to_string(count_lines(output)) + " of " +
                    std::to_string(count_lines(many_replies())) + " lines");
  EXPECT_TRUE(output == many_replies()) << "got " << count_lines(output) << " lines";
}

TEST(Output, EveryLineArrivesOnOneNonBlockingSocketForBothDirections) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  const pid_t pid = start_engine(ends[1], ends[1]);
  close(ends[1]);
  std::thread writer = feed(ends[0], many_commands());
  const std::string output = read_after_a_pause(ends[0]);
  writer.join();
  close(ends[0]);
  EXPECT_EQ(exit_code(pid), 0);
  figures.push_back("non-blocking socket: " + std::to_string(count_lines(output)) + " of " +
                    std::to_string(count_lines(many_replies())) + " lines");
  EXPECT_TRUE(output == many_replies()) << "got " << count_lines(output) << " lines";
}

// A GUI that closes its end of the engine's output and leaves: the engine's writes go
// nowhere, quietly, and it reads on to "quit" and exits with 0 (a write to a pipe without a
// reader would otherwise end it by SIGPIPE).
TEST(Output, AReaderThatHasGoneEndsOutputQuietly) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  const pid_t pid = start_engine(in[0], out[1]);
  close(in[0]);
  close(out[1]);
  std::thread writer = feed(in[1], "uci\nisready\nposition startpos\ngo\nisready\nquit\n");
  writer.join();
  close(in[1]);
  EXPECT_EQ(exit_code(pid), 0);
}

// The knights go out and come back: any number of rounds leaves the start position. The
// line is made in place, with room for the commands a test puts around it: at gigabytes,
// every copy and every reallocation shows in the test's time.
std::string knight_rounds(std::size_t bytes) {
  std::string line;
  line.reserve(bytes + 64);
  line = "position startpos moves";
  while (line.size() < bytes)
    line += " g1f3 g8f6 f3g1 f6g8";
  line += '\n';
  return line;
}

const std::size_t MEGABYTE = 1 << 20;

class UnderAnAddressSpaceLimit : public testing::Test {
 protected:
  void SetUp() override {
#ifdef MORVANE_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve far more address space than any limit allows";
#endif
  }
  // The engine under a 48 MB address-space limit, unless its memory is bounded otherwise.
  static RunResult run(const std::string& input) {
    const bool limited = memory_bound == MemoryBound::AddressSpaceLimit;
    return run_program({engine_path}, input, 600, limited ? 48 * MEGABYTE : 0);
  }
  // A move list the engine must play, and a line that it cannot hold.
  static std::size_t played() {
    return memory_bound == MemoryBound::WebAssembly ? 100 * MEGABYTE : 10 * MEGABYTE;
  }
  static std::size_t too_long() {
    switch (memory_bound) {
      case MemoryBound::ThirtyTwoBits:
        return std::size_t{2600} * MEGABYTE;
      case MemoryBound::WebAssembly:
        return std::size_t{2200} * MEGABYTE;
      default:
        return 100 * MEGABYTE;
    }
  }
};

const std::string START_BOARD =
    "info string +   A B C D E F G H   +\r\ninfo string\r\n"
    "info string 8   r n b q k b n r   8\r\ninfo string 7   p p p p p p p p   7\r\n"
    "info string 6   . . . . . . . .   6\r\ninfo string 5   . . . . . . . .   5\r\n"
    "info string 4   . . . . . . . .   4\r\ninfo string 3   . . . . . . . .   3\r\n"
    "info string 2   P P P P P P P P   2\r\ninfo string 1   R N B Q K B N R   1\r\n"
    "info string\r\ninfo string +   A B C D E F G H   +\r\n";

TEST_F(UnderAnAddressSpaceLimit, ALongMoveListIsPlayed) {
  const RunResult run = this->run(knight_rounds(played()) + "isready\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, START_BOARD + "readyok\r\n");
  figures.push_back("a " + std::to_string(played() / MEGABYTE) +
                    " MB move list played, peak memory " +
                    std::to_string(run.peak_kilobytes / 1024) + " MB");
}

TEST_F(UnderAnAddressSpaceLimit, ALineTooLongToHoldIsDroppedWholeAndTheSessionGoesOn) {
  // After e2e4 the engine cannot hold the next line: it is dropped without a reply or a
  // change to the board, which the bare position command then shows.
  const RunResult run = this->run("position startpos moves e2e4\n" + knight_rounds(too_long()) +
                                  "position\nisready\n");
  std::string after_e2e4 = START_BOARD;
  for (const auto& [before, after] :
       {std::pair{"4   . . . . . . . .   4", "4   . . . . P . . .   4"},
        std::pair{"2   P P P P P P P P   2", "2   P P P P . P P P   2"}})
    after_e2e4.replace(after_e2e4.find(before), std::strlen(before), after);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, after_e2e4 + after_e2e4 + "readyok\r\n");
  figures.push_back("a " + std::to_string(too_long() / MEGABYTE) + " MB line dropped whole");
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine_path = argc > 1 ? argv[1] : "morvane";
  const std::string bound = argc > 2 ? argv[2] : "";
  if (bound == "webassembly") memory_bound = MemoryBound::WebAssembly;
  if (bound == "32-bit") memory_bound = MemoryBound::ThirtyTwoBits;
  const int failed = RUN_ALL_TESTS();
  std::string summary = "summary:";
  for (const std::string& figure : figures)
    summary += (summary.size() > 8 ? "; " : " ") + figure;
  std::printf("%s\n", summary.c_str());
  return failed;
}
