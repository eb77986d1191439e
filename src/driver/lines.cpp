#include "driver/lines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

TINPUT HINPUT;

void OPENINPUT(int fd) {
  HINPUT.fd = fd;
  HINPUT.position = 0;
  HINPUT.length = 0;
  HINPUT.ended = false;
}

// Refills the buffer once it has been used up; false when the input has ended.
static bool FILLINPUT() {
  if (HINPUT.position < HINPUT.length) return true;
  while (!HINPUT.ended) {
    ssize_t count = read(HINPUT.fd, HINPUT.buffer, sizeof HINPUT.buffer);
    if (count > 0) {
      HINPUT.position = 0;
      HINPUT.length = static_cast<std::size_t>(count);
      return true;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A parent may hand over its pipe in non-blocking mode: nothing has arrived yet,
      // which is no end. Wait for the next byte as a blocking read would.
      pollfd ready = {HINPUT.fd, POLLIN, 0};
      if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    HINPUT.ended = true;  // end of stream, or a failure that counts as one
  }
  return false;
}

bool ATENDOFINPUT() {
  return !FILLINPUT();
}

void READLINE(std::string& line) {
  line.clear();
  while (FILLINPUT()) {
    const char* start = HINPUT.buffer + HINPUT.position;
    const char* end = HINPUT.buffer + HINPUT.length;
    const char* feed = start;
    while (feed < end && *feed != '\n')
      ++feed;
    line.append(start, feed);
    HINPUT.position = static_cast<std::size_t>(feed - HINPUT.buffer);
    if (feed < end) {
      ++HINPUT.position;  // consume the line feed
      break;
    }
  }
  // The carriage return of a CR LF ending, or the last byte of the input.
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

void PRINTREPLY(const std::string& text) {
  std::string line = text + "\r\n";
  const char* next = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t count = write(1, next, left);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // nobody is reading any more; nothing can be reported
    next += count;
    left -= static_cast<std::size_t>(count);
  }
}
