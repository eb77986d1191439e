// morvane-startup: how long the engine takes from process start to its "uciok" line.
// Starts the engine N times, sends "uci" at once and times the reply; prints the median,
// the fastest and the slowest run. The engine pauses 10 ms before it reads its first
// command, so that is the floor.
//
// Usage: morvane-startup ENGINE [runs]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

static double time_to_uciok(const char* engine) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(engine), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, engine, &actions, nullptr, argv, environ) != 0) std::exit(2);
  close(in[0]);
  close(out[1]);
  if (write(in[1], "uci\n", 4) != 4) std::exit(2);
  std::string received;
  char buffer[4096];
  while (received.find("uciok\r\n") == std::string::npos) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) std::exit(2);
    received.append(buffer, static_cast<std::size_t>(n));
  }
  const auto stop = std::chrono::steady_clock::now();
  close(in[1]);  // end of input: the engine exits
  close(out[0]);
  waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: morvane-startup ENGINE [runs]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i)
    times.push_back(time_to_uciok(argv[1]));
  std::sort(times.begin(), times.end());
  std::printf("start to uciok over %d runs: median %.2f ms, fastest %.2f ms, slowest %.2f ms\n",
              runs, times[times.size() / 2], times.front(), times.back());
  return 0;
}
