// The engine's only contact with the operating system or the JavaScript host.
// Everything above this header is plain C++; each platform keeps these operations in
// a file of its own (posix.cpp, windows.cpp, wasm.cpp), chosen by the build. None of
// them throws. (The fuzzing build's seam, fuzz/session_platform.cpp, plays a whole
// session from the fuzzer's bytes; its EXITPROCESS ends the session by unwinding.)
//
// Owns no engine state: the input buffer that reads through it belongs to the
// line reader (lines.h).
#pragma once

#include <cstddef>
#include <cstdint>

// A readable channel: a file descriptor on POSIX, a HANDLE on Windows, unused in
// WebAssembly (the host has one input).
using TSYSTEMINPUT = std::intptr_t;

// Prepares the process once, before anything is read or written: a reader of
// standard output that goes away ends output quietly instead of ending the process,
// and pauses get millisecond resolution where the system offers a coarser default.
void STARTPLATFORM();

// Standard input, to be read as bytes exactly as they arrive (no text-mode changes).
TSYSTEMINPUT STANDARDINPUT();

// Reads up to size bytes. Waits until at least one byte has arrived, also on an
// input that was handed over in non-blocking mode. Returns how many were read, or 0
// when nothing more can be read: the end of the stream, a closed or a failed input.
std::size_t READCHUNK(TSYSTEMINPUT input, char* buffer, std::size_t size) noexcept;

// Writes all size bytes to standard output, in order and exactly once, waiting
// while the output cannot take more (a full non-blocking pipe or socket). When the
// reader has gone the bytes are dropped quietly.
void WRITEOUTPUT(const char* bytes, std::size_t size) noexcept;

// Waits the given number of milliseconds, as closely as the system allows.
void PAUSE(std::int64_t milliseconds) noexcept;

// Ends the process with the exit code.
[[noreturn]] void EXITPROCESS(int code);
