// Any bytes as the arguments of a position command: the set-up (start position or
// FEN record), the move list and the board display must never misbehave.
#include <cstdint>
#include <string>

#include "board/board.h"
#include "driver/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  STARTPOS();
  EXECUTE("position " + std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
