// The search read plainly from its definition: every move played on BOARD with MAKEMOVE
// and taken back, the running total kept in SCORE. Slow and obviously faithful, it is the
// yardstick for the engine's EVALUATE: the tests compare their results move for move and
// the benchmark compares their speed.
#pragma once

#include <cstdint>

// Like EVALUATE, but prints its "info currmove" lines with printf and counts the moves it
// examines in nodes.
std::int64_t PLAINEVALUATE(std::int64_t side, std::int64_t bound, std::uint64_t& nodes);
