// morvane-pause: what the engine's 10 ms pause before each "bestmove" costs, seen from
// outside, on a search that takes almost nothing (two kings alone): the time from "go" to
// "bestmove" (its median and 95th percentile), and the processor time the engine spends per
// "go" (user and system, of a session that sets up the kings and searches them N times, less
// that of a session that only sets them up N times, over N). Any engine program can be
// measured, also one run through wine, qemu or Node.js.
//
// Usage: morvane-pause ENGINE [N]   (N = 200 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine_process.h"

namespace {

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
