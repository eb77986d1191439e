// The operating-system seam on Linux, macOS and the other POSIX systems.
#include <poll.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

void STARTPLATFORM() {
  // Without this a write to a pipe whose reader has gone would kill the engine.
  std::signal(SIGPIPE, SIG_IGN);
#ifdef __linux__
  // Linux lets a sleep run up to 50 microseconds long by default, so that it can wake
  // several processes at once; a 10 ms pause before every move should be 10 ms.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

TSYSTEMINPUT STANDARDINPUT() {
  return STDIN_FILENO;
}

// Waits until fd is ready for events; false when it cannot be waited on.
static bool WAITFOR(int fd, short events) {
  pollfd ready = {fd, events, 0};
  return poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

std::size_t READCHUNK(TSYSTEMINPUT input, char* buffer, std::size_t size) noexcept {
  const int fd = static_cast<int>(input);
  for (;;) {
    const ssize_t count = read(fd, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    // Nothing has arrived on a non-blocking input yet, which is no end.
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WAITFOR(fd, POLLIN)) continue;
    return 0;  // a failed input counts as its end
  }
}

void WRITEOUTPUT(const char* bytes, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t count = write(STDOUT_FILENO, bytes, size);
    if (count > 0) {
      bytes += count;
      size -= static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    // A full non-blocking output: wait until the reader has taken some, then go on.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WAITFOR(STDOUT_FILENO, POLLOUT))
      continue;
    return;  // the reader has gone: nobody can be told anything any more
  }
}

// A sleeping process wakes a little late (0.1 to 0.3 ms on a busy or virtual machine),
// so the pause sleeps until shortly before its end and watches the clock for the rest.
static constexpr long WAKEUPMARGIN = 500000;  // nanoseconds

static std::int64_t NOW() noexcept {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void PAUSE(std::int64_t milliseconds) noexcept {
  const std::int64_t end = NOW() + milliseconds * 1000000;
  const std::int64_t asleep = std::max<std::int64_t>(milliseconds * 1000000 - WAKEUPMARGIN, 0);
  timespec left = {static_cast<std::time_t>(asleep / 1000000000),
                   static_cast<long>(asleep % 1000000000)};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  while (NOW() < end) {
  }
}

void EXITPROCESS(int code) {
  std::exit(code);
}
