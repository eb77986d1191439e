// The operating-system seam on Windows. Standard input and output are used as Win32
// handles, never through the C library's text mode, so every byte passes unchanged:
// a reply ends in CR LF (not CR CR LF), and byte 0x1A is an ordinary byte.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"

// Windows only: a high-resolution timer, which keeps its time far finer than the default
// 15.6 ms scheduler tick. Empty when this version of Windows offers none (before Windows
// 10 1803); Sleep serves then.
static HANDLE FINETIMER = nullptr;

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

void STARTPLATFORM() {
  // A vanished reader makes WriteFile fail, which ends output quietly; there is no
  // signal to ignore.
  FINETIMER = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
}

TSYSTEMINPUT STANDARDINPUT() {
  return reinterpret_cast<TSYSTEMINPUT>(GetStdHandle(STD_INPUT_HANDLE));
}

std::size_t READCHUNK(TSYSTEMINPUT input, char* buffer, std::size_t size) noexcept {
  // The end is a read of 0 bytes (a file, or a pipe whose writer has closed it) or a
  // broken pipe; a console returns what was typed, line by line. A failure counts as
  // the end too.
  DWORD count = 0;
  const DWORD most = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(reinterpret_cast<HANDLE>(input), buffer, most, &count, nullptr)) return 0;
  return count;
}

void WRITEOUTPUT(const char* bytes, std::size_t size) noexcept {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (size > 0) {
    DWORD count = 0;
    const DWORD most = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!WriteFile(output, bytes, most, &count, nullptr) || count == 0)
      return;  // the reader has gone: nobody can be told anything any more
    bytes += count;
    size -= count;
  }
}

static std::int64_t NOW() {  // in units of 100 ns, a waitable timer's unit
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return now.QuadPart / frequency.QuadPart * 10000000 +
         now.QuadPart % frequency.QuadPart * 10000000 / frequency.QuadPart;
}

// The pause sleeps until a deadline on the performance counter: each wait of the timer is
// for what is left, so a wake-up that comes early sleeps again, and it never watches the
// clock awake.
void PAUSE(std::int64_t milliseconds) noexcept {
  const std::int64_t deadline = NOW() + milliseconds * 10000;
  for (std::int64_t left = milliseconds * 10000; left > 0; left = deadline - NOW()) {
    LARGE_INTEGER due;
    due.QuadPart = -left;  // relative
    if (FINETIMER && SetWaitableTimer(FINETIMER, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(FINETIMER, INFINITE);
    } else {
      Sleep(static_cast<DWORD>((left + 9999) / 10000));
    }
  }
}

void EXITPROCESS(int code) {
  std::exit(code);
}
