// morvane-blocked: the processor time the engine spends while its non-blocking output is
// full and its reader pauses, as a busy GUI may: it is sent many "uci" commands at once,
// whose replies fill the pipe, and what it uses of a core over the next two seconds is read
// from /proc (Linux). The engine ought to wait for the reader, using nothing. Then the
// replies are read to the end. Any engine program can be measured, also one run through
// wine, qemu or Node.js.
//
// Usage: morvane-blocked ENGINE
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine_process.h"

namespace {

// The processor time the process has used so far (user and system, all its threads), in
// milliseconds, or a negative value where /proc has none.
double processor_ms(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(file, text)) return -1;
  // The fields after the command's name, which is in parentheses: utime and stime are the
  // 12th and 13th of them.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::stod(field);
  return ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: morvane-blocked ENGINE\n");
    return 2;
  }
  TENGINE engine(argv[1], true);
  const int commands = 5000;  // about 300 KB of replies, several pipes full
  std::string input;
  for (int i = 0; i < commands; ++i)
    input += "uci\n";
  if (write(engine.in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return 2;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // started, and its output full
  const double seconds = 2;
  const double before = processor_ms(engine.pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double after = processor_ms(engine.pid);
  for (int i = 0; i < commands; ++i)
    engine.until("uciok");
  engine.quit();
  if (before < 0 || after < 0) {
    std::printf("summary: processor time while the output is full not measured (no /proc)\n");
    return 0;
  }
  std::printf(
      "summary: %.1f%% of a core while the output is full and its reader pauses "
      "(%.0f ms in %.0f s), all %d answers read after\n",
      (after - before) / (seconds * 10), after - before, seconds, commands);
  return 0;
}
