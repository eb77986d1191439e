// The line reader on inputs a transcript cannot produce: a pipe left in non-blocking mode,
// and lines that arrive in pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/lines.h"

namespace {

// Writes each piece after a short pause, then closes the pipe.
std::thread write_slowly(int fd, std::vector<std::string> pieces) {
  return std::thread([fd, pieces] {
    for (const std::string& piece : pieces) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EXPECT_EQ(write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    }
    close(fd);
  });
}

}  // namespace

TEST(LineReader, WaitsOnANonBlockingPipeInsteadOfEnding) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  OPENINPUT(ends[0]);
  std::thread writer = write_slowly(ends[1], {"isre", "ady\r\nqu", "it"});

  std::string line;
  ASSERT_FALSE(ATENDOFINPUT());
  READLINE(line);
  EXPECT_EQ(line, "isready");
  ASSERT_FALSE(ATENDOFINPUT());
  READLINE(line);
  EXPECT_EQ(line, "quit");
  EXPECT_TRUE(ATENDOFINPUT());
  READLINE(line);
  EXPECT_EQ(line, "") << "a read that finds nothing gives an empty line";
  writer.join();
  close(ends[0]);
}
