// The engine's two line seams with the outside: command lines in, reply lines out.
// Every part of the engine that prints goes through PRINTREPLY, so this and the
// operating-system seam under it (platform.h) are the ground floor of the layout.
//
// Owns HINPUT, the channel every command line is read through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Standard input, buffered for line reading.
struct TINPUT {
  TSYSTEMINPUT channel = 0;
  char buffer[65536];
  std::size_t position = 0;  // next unread byte of buffer
  std::size_t length = 0;    // bytes of buffer filled by the last read
  bool ended = false;        // nothing more can be read
};

extern TINPUT HINPUT;

// Opens channel (normally STANDARDINPUT()) as HINPUT.
void OPENINPUT(TSYSTEMINPUT channel);

// True only when no further byte can be read: end of stream, closed or failed.
// While the input is open and empty it waits for the next byte, without consuming it.
bool ATENDOFINPUT() noexcept;

// Reads the next line: everything up to the next line feed, without that line
// feed and without one carriage return at its end. A last line without a line
// feed is returned whole; when nothing at all can be read the line is empty.
// A line too long to be held in memory is passed over whole and read as empty.
void READLINE(std::string& line) noexcept;

// The bytes that end every reply line: CR LF, or LF alone in morvane-lf, for clients that
// read only LF as a line end. Each program links exactly one of crlf.cpp and lf.cpp.
extern const std::string_view REPLYEND;

// Writes text followed by REPLYEND to standard output at once, whole and unbuffered.
void PRINTREPLY(const std::string& text);
