// The seam of the fuzzing build: the engine plays a whole session from the fuzzer's bytes.
// Standard input is SESSIONINPUT, replies go nowhere, pauses take no time, and ending the
// process ends only the session, by unwinding to the fuzzer with TSESSIONEND.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "session.h"

std::string_view SESSIONINPUT;

void STARTPLATFORM() {}

TSYSTEMINPUT STANDARDINPUT() {
  return 0;
}

std::size_t READCHUNK(TSYSTEMINPUT, char* buffer, std::size_t size) noexcept {
  const std::size_t count = std::min(size, SESSIONINPUT.size());
  std::memcpy(buffer, SESSIONINPUT.data(), count);
  SESSIONINPUT.remove_prefix(count);
  return count;
}

void WRITEOUTPUT(const char*, std::size_t) noexcept {}

void PAUSE(std::int64_t) noexcept {}

void EXITPROCESS(int code) {
  throw TSESSIONEND{code};
}
