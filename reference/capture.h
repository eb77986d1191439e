// Captures what a piece of engine code writes to standard output: the searches announce their
// root moves there. Used by the tests and by the benchmark's verification, to compare what
// the searches print.
#pragma once

#include <functional>
#include <string>

std::string capture_output(const std::function<void()>& run);
