// What the fuzzing build's seam (session_platform.cpp) shares with the fuzzer: the bytes of
// the session it plays, and how a session ends.
#pragma once

#include <string_view>

// The bytes standard input holds for the session being played.
extern std::string_view SESSIONINPUT;

// Thrown by EXITPROCESS: the engine has ended its session ("quit" or the end of input).
struct TSESSIONEND {
  int code;
};
