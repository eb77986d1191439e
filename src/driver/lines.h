// The engine's two seams with the outside: command lines in, reply lines out.
//
// Owns HINPUT, the channel every command line is read through.
#pragma once

#include <cstddef>
#include <string>

// Standard input, buffered for line reading.
struct TINPUT {
  int fd = 0;
  char buffer[65536];
  std::size_t position = 0;  // next unread byte of buffer
  std::size_t length = 0;    // bytes of buffer filled by the last read
  bool ended = false;        // nothing more can be read
};

extern TINPUT HINPUT;

// Opens file descriptor fd (standard input is 0) as HINPUT.
void OPENINPUT(int fd);

// True only when no further byte can be read: end of stream, closed or failed.
// While the input is open and empty it waits for the next byte, without consuming it.
bool ATENDOFINPUT();

// Reads the next line: everything up to the next line feed, without that line
// feed and without one carriage return at its end. A last line without a line
// feed is returned whole; when nothing at all can be read the line is empty.
void READLINE(std::string& line);

// Writes text followed by CR LF to standard output in one write, unbuffered.
void PRINTREPLY(const std::string& text);
