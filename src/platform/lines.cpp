#include "platform/lines.h"

#include <new>

TINPUT HINPUT;

void OPENINPUT(TSYSTEMINPUT channel) {
  HINPUT.channel = channel;
  HINPUT.position = 0;
  HINPUT.length = 0;
  HINPUT.ended = false;
}

// Refills the buffer once it has been used up; false when the input has ended.
static bool FILLINPUT() {
  if (HINPUT.position < HINPUT.length) return true;
  if (HINPUT.ended) return false;
  HINPUT.position = 0;
  HINPUT.length = READCHUNK(HINPUT.channel, HINPUT.buffer, sizeof HINPUT.buffer);
  HINPUT.ended = HINPUT.length == 0;
  return !HINPUT.ended;
}

bool ATENDOFINPUT() {
  return !FILLINPUT();
}

// Consumes the input up to and including the next line feed (or to the end of the
// input), appending what precedes the line feed to line unless line is null. The
// position moves only past bytes already appended, so after a failed append the
// rest of the line can still be passed over.
static void TAKELINE(std::string* line) {
  while (FILLINPUT()) {
    const char* start = HINPUT.buffer + HINPUT.position;
    const char* end = HINPUT.buffer + HINPUT.length;
    const char* feed = start;
    while (feed < end && *feed != '\n')
      ++feed;
    if (line) line->append(start, feed);
    HINPUT.position = static_cast<std::size_t>(feed - HINPUT.buffer);
    if (feed < end) {
      ++HINPUT.position;  // the line feed
      return;
    }
  }
}

void READLINE(std::string& line) {
  line.clear();
  try {
    TAKELINE(&line);
  } catch (const std::bad_alloc&) {
    std::string().swap(line);  // give the memory back; the line reads as empty
    TAKELINE(nullptr);
    return;
  }
  // The carriage return of a CR LF ending, or the last byte of the input.
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

void PRINTREPLY(const std::string& text) {
  const std::string line = text + "\r\n";
  WRITEOUTPUT(line.data(), line.size());
}
