// Captures what a piece of engine code writes to standard output.
#pragma once

#include <functional>
#include <string>

std::string capture_output(const std::function<void()>& run);
