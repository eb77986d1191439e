// The exhaustive fixed-depth search (fixeddepth.cpp): every move the definition examines, in
// its order, with every value, table entry and node count as defined, many times faster than
// the plain search. The engine decides with EVALUATE (search.h); this search is the fast
// yardstick that the tests and morvane-bench --verify hold it against, itself proven against
// the plain search. It is compiled for any CPU and, on x86-64, also for CPUs with the POPCNT
// instruction (MORVANE_POPCOUNT_BUILD is then defined); EXHAUSTIVE runs the fastest build
// this CPU has.
#pragma once

#include <cstdint>

namespace ANYCPU {
std::int64_t EVALUATE(std::int64_t side, std::int64_t bound);
}

namespace POPCOUNTCPU {  // built only where MORVANE_POPCOUNT_BUILD is defined
std::int64_t EVALUATE(std::int64_t side, std::int64_t bound);
}

// Whether this CPU can run the POPCNT build (false where there is none).
bool HASPOPCOUNT();

// The exhaustive search in the fastest build this CPU can run.
std::int64_t EXHAUSTIVE(std::int64_t side, std::int64_t bound);
