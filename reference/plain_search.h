// The plain search: the search read line by line from its definition. Every move is played
// on BOARD with MAKEMOVE and taken back, the running total is kept in SCORE, and nothing is
// skipped but what the one bound skips. Slow and obviously faithful, it is what the engine's
// decisions are defined by: the tests and the benchmark's verification hold the engine's
// search (src/search/) to it, decision for decision; the benchmark measures the engine's
// speed against it.
#pragma once

#include <cstdint>

// Like EVALUATE, but prints its "info currmove" lines with printf and counts the moves it
// examines in nodes.
std::int64_t PLAINEVALUATE(std::int64_t side, std::int64_t bound, std::uint64_t& nodes);
