// The search's globals, and which builds of the exhaustive search this CPU can run.
#include "search/search.h"

#include "search/builds.h"

std::int64_t LEVEL = 0;
std::int64_t MAXLEVEL = 5;
std::int64_t SCORE = 0;
std::int64_t BESTA[8], BESTB[8], BESTX[8], BESTY[8];
std::uint64_t SEARCHNODES = 0;

bool HASPOPCOUNT() {
#ifdef MORVANE_POPCOUNT_BUILD
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

std::int64_t EXHAUSTIVE(std::int64_t side, std::int64_t bound) {
#ifdef MORVANE_POPCOUNT_BUILD
  if (HASPOPCOUNT()) return POPCOUNTCPU::EVALUATE(side, bound);
#endif
  return ANYCPU::EVALUATE(side, bound);
}
