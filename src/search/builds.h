// The builds of the fixed-depth search (fixeddepth.cpp). It is compiled for any CPU and, on
// x86-64, also for CPUs with the POPCNT instruction (MORVANE_POPCOUNT_BUILD is then defined).
// The builds examine the same moves and give the same results; EVALUATE (search.h) runs the
// fastest one this CPU has, and tests compare each with the plain search.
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
