// Any bytes as a whole session on standard input: the engine's own start-up, cycle and
// command loop, "go" included, exactly as the program runs them. Only the seam differs
// (session_platform.cpp): the session's end returns here instead of ending the process,
// and every session must end with exit code 0.
#include <cstdint>
#include <cstdlib>

#include "driver/driver.h"
#include "session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SESSIONINPUT = {reinterpret_cast<const char*>(data), size};
  try {
    ENGINE();
  } catch (const TSESSIONEND& end) {
    if (end.code != 0) std::abort();
  }
  return 0;
}
