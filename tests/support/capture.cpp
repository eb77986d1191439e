#include "support/capture.h"

#include <unistd.h>

#include <cstdio>

std::string capture_output(const std::function<void()>& run) {
  std::fflush(stdout);
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {  // nowhere to keep it: the output goes where it would
    run();
    return std::string();
  }
  const int saved = dup(1);
  dup2(fileno(file), 1);
  run();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string out;
  std::rewind(file);
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
    out.append(buffer, n);
  std::fclose(file);
  return out;
}
