// morvane-pause: what the engine's 10 ms pause before each "bestmove" costs, seen from
// outside, on a search that takes almost nothing (two kings alone): the time from "go" to
// "bestmove" (its median and 95th percentile), and the processor time the engine spends per
// "go" (user and system, of a session that sets up the kings and searches them N times, less
// that of a session that only sets them up N times, over N). Any engine program can be
// measured, also one run through wine, qemu or Node.js.
//
// Usage: morvane-pause ENGINE [N]   (N = 200 by default)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One engine process, spoken to through pipes.
struct TENGINE {
  pid_t pid;
  int in, out;
  std::string received;

  explicit TENGINE(const char* path) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0) std::exit(2);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    in = input[1];
    out = output[0];
  }

  void send(const std::string& line) {
    const std::string bytes = line + "\n";
    if (write(in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(2);
  }

  // Reads until a line that begins with prefix has arrived, and forgets what came up to it.
  void until(const std::string& prefix) {
    for (;;) {
      for (std::size_t start = 0, end; (end = received.find('\n', start)) != std::string::npos;
           start = end + 1) {
        if (received.compare(start, prefix.size(), prefix) == 0) {
          received.erase(0, end + 1);
          return;
        }
      }
      char buffer[4096];
      const ssize_t count = read(out, buffer, sizeof buffer);
      if (count <= 0) {
        std::fprintf(stderr, "morvane-pause: the engine ended before \"%s\"\n", prefix.c_str());
        std::exit(1);
      }
      received.append(buffer, static_cast<std::size_t>(count));
    }
  }

  // Sends "quit" and returns the processor time the process used, in milliseconds.
  double quit() {
    send("quit");
    close(in);
    close(out);
    int status;
    rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) std::exit(2);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  }
};

// A session of count rounds, each setting up two kings alone (White to move: three moves)
// and, when go, searching them; returns the processor time the session took and adds each
// wait from "go" to "bestmove" to waits.
double session(const char* path, int count, bool go, std::vector<double>& waits) {
  TENGINE engine(path);
  for (int i = 0; i < count; ++i) {
    engine.send("position fen k7/8/8/8/8/8/8/7K w - - 0 1");
    engine.send("isready");
    engine.until("readyok");
    if (!go) continue;
    const auto start = std::chrono::steady_clock::now();
    engine.send("go");
    engine.until("bestmove");
    waits.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  return engine.quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: morvane-pause ENGINE [N]\n");
    return 2;
  }
  const int gos = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  std::vector<double> waits, none;
  const double busy = session(argv[1], gos, true, waits);
  const double idle = session(argv[1], gos, false, none);
  std::sort(waits.begin(), waits.end());
  std::printf(
      "summary: go to bestmove median %.3f ms, 95th percentile %.3f ms; %.4f ms of processor "
      "time per go (over %d)\n",
      waits[waits.size() / 2], waits[waits.size() * 95 / 100], (busy - idle) / gos, gos);
  return 0;
}
