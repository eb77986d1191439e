// The seam in WebAssembly, for Node.js and for a browser's Web Worker. The host's half
// is wasm_host.js: it takes the input as it arrives (standard input, or the worker's
// messages), and hands each reply on at once (standard output, or one message a line).
//
// Reading and pausing suspend the engine (Asyncify) and give the JavaScript event loop
// back to the host until input has come or the time is up, so neither blocks the host.
// Only the calls on the way from main to these two are instrumented for that; the
// search never waits and runs at full speed.
#include <cstdlib>

#include "platform/platform.h"

extern "C" {
// Copies up to size bytes of input to buffer, waiting for at least one; 0 at the end.
std::size_t morvane_read(char* buffer, std::size_t size) noexcept;
// Hands size bytes of output to the host.
void morvane_write(const char* bytes, std::size_t size) noexcept;
// Lets the host run for the given number of milliseconds.
void morvane_pause(double milliseconds) noexcept;
}

void STARTPLATFORM() {}

TSYSTEMINPUT STANDARDINPUT() {
  return 0;
}

std::size_t READCHUNK(TSYSTEMINPUT, char* buffer, std::size_t size) noexcept {
  return morvane_read(buffer, size);
}

void WRITEOUTPUT(const char* bytes, std::size_t size) noexcept {
  morvane_write(bytes, size);
}

void PAUSE(std::int64_t milliseconds) noexcept {
  morvane_pause(static_cast<double>(milliseconds));
}

void EXITPROCESS(int code) {
  std::exit(code);
}
