// The yardstick: the plain search's every node, many times faster than the plain search
// (yardstick.cpp). It examines exactly the moves the plain search examines, in its order,
// and leaves the same value, the same announcements, all four best-move tables and the same
// node count. The tests prove it against the plain search; morvane-bench --verify holds the
// engine's search to it on many more positions than the plain search could afford.
#pragma once

#include <cstdint>

// Like PLAINEVALUATE, counting the moves it examines in SEARCHNODES.
std::int64_t YARDSTICK(std::int64_t side, std::int64_t bound);
