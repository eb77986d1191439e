#include "platform/lines.h"

#include <cstring>
#include <new>
#include <stdexcept>

TINPUT HINPUT;

void OPENINPUT(TSYSTEMINPUT channel) {
  HINPUT.channel = channel;
  HINPUT.position = 0;
  HINPUT.length = 0;
  HINPUT.ended = false;
}

// Refills the buffer once it has been used up; false when the input has ended.
static bool FILLINPUT() noexcept {
  if (HINPUT.position < HINPUT.length) return true;
  if (HINPUT.ended) return false;
  HINPUT.position = 0;
  HINPUT.length = READCHUNK(HINPUT.channel, HINPUT.buffer, sizeof HINPUT.buffer);
  HINPUT.ended = HINPUT.length == 0;
  return !HINPUT.ended;
}

bool ATENDOFINPUT() noexcept {
  return !FILLINPUT();
}

// Appends [start, end) to line; false when the memory for it cannot be had, or when the
// line would outgrow the longest string there can be (about 2 GB where size_t has 32 bits).
static bool APPENDTOLINE(std::string& line, const char* start, const char* end) noexcept {
  try {
    line.append(start, end);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// Consumes the input up to and including the next line feed (or to the end of the
// input), appending what precedes the line feed to line. When the line outgrows the
// memory it may have, its memory is given back and the rest of it is passed over;
// the result is then false. Only the append can fail, so waiting for input happens
// outside any exception handling (which a platform that suspends the engine while it
// waits relies on).
static bool TAKELINE(std::string& line) noexcept {
  bool kept = true;
  while (FILLINPUT()) {
    const char* start = HINPUT.buffer + HINPUT.position;
    const char* end = HINPUT.buffer + HINPUT.length;
    const void* found = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
    const char* feed = found ? static_cast<const char*>(found) : end;
    if (kept && !APPENDTOLINE(line, start, feed)) {
      std::string().swap(line);
      kept = false;
    }
    HINPUT.position = static_cast<std::size_t>(feed - HINPUT.buffer);
    if (feed < end) {
      ++HINPUT.position;  // the line feed
      break;
    }
  }
  return kept;
}

void READLINE(std::string& line) noexcept {
  line.clear();
  // A line passed over reads as empty; otherwise drop the carriage return of a CR LF
  // ending, or the last byte of the input.
  if (TAKELINE(line) && !line.empty() && line.back() == '\r') line.pop_back();
}

void PRINTREPLY(const std::string& text) {
  std::string line = text;
  line += REPLYEND;
  WRITEOUTPUT(line.data(), line.size());
}
