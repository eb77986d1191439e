// Captures what a piece of engine code writes to standard output: the searches announce their
// root moves there. Used by the tests and by the benchmark's verification, to compare what
// the searches print.
#pragma once

#include <functional>
#include <string>

// Runs run and returns what it wrote to standard output, through the C library (flushed) or
// straight to the file descriptor.
std::string capture_output(const std::function<void()>& run);
