// morvane-startup: how long the engine takes from process start to its "uciok" line.
// Starts the engine N times, sends "uci" at once and times the reply; prints the median,
// the fastest and the slowest run. The engine pauses 10 ms before it reads its first
// command, so that is the floor.
//
// Usage: morvane-startup ENGINE [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine_process.h"

static double time_to_uciok(const char* engine) {
  const auto start = std::chrono::steady_clock::now();
  TENGINE started(engine);
  started.send("uci");
  started.until("uciok");
  const auto stop = std::chrono::steady_clock::now();
  started.quit();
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
