#include <csignal>

#include "driver/driver.h"

int main() {
  // A reader that goes away must not kill the engine: writes then simply fail.
  std::signal(SIGPIPE, SIG_IGN);
  ENGINE();
}
