// The operating-system seam on Linux, macOS and the other POSIX systems.
#include <poll.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

void STARTPLATFORM() {
  // Without this a write to a pipe whose reader has gone would kill the engine.
  std::signal(SIGPIPE, SIG_IGN);
#ifdef __linux__
  // Linux lets a sleep run up to 50 microseconds long by default (its timer slack), so that
  // it can wake several processes at once; a 10 ms pause before every move should be 10 ms,
  // so the slack is the finest there is, 1 ns.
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

// The pause sleeps until a deadline on the monotonic clock, so that a sleep cut short by a
// signal goes back to sleep for what is left, and it never watches the clock awake. Where
// the system has no absolute sleep (macOS), it sleeps for what is left until the deadline.
void PAUSE(std::int64_t milliseconds) noexcept {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const std::int64_t nanoseconds = deadline.tv_nsec + milliseconds % 1000 * 1000000;
  deadline.tv_sec += static_cast<std::time_t>(milliseconds / 1000 + nanoseconds / 1000000000);
  deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
#ifdef TIMER_ABSTIME
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
#else
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t left = (std::int64_t{deadline.tv_sec} - now.tv_sec) * 1000000000 +
                              (deadline.tv_nsec - now.tv_nsec);
    if (left <= 0) return;
    timespec sleep = {static_cast<std::time_t>(left / 1000000000),
                      static_cast<long>(left % 1000000000)};
    nanosleep(&sleep, nullptr);
  }
#endif
}

void EXITPROCESS(int code) {
  std::exit(code);
}
