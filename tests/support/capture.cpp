/*
 * Points descriptor 1 at a temporary file while run executes, then reads the file back; run must
 * flush its own buffered output.
 */
#include "support/capture.h"

#include <unistd.h>

#include <cstdio>

std::string capture_output(const std::function<void()>& run) {
  std::FILE* file = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(file), 1);
  run();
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
