// Runs a program as a child process with pipes on its standard input and output,
// the way a chess GUI runs an engine.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct RunResult {
  std::string output;  // every byte the program wrote to standard output
  int exit_code = -1;  // -1 when it did not exit normally
  bool timed_out = false;
  long peak_kilobytes = 0;  // the most memory the program held at once (resident)
};

// Feeds input to the program, closes its standard input and collects all output.
// A non-zero address_space_limit (bytes) caps the program's virtual memory.
RunResult run_program(const std::vector<std::string>& argv, const std::string& input,
                      int timeout_seconds, std::size_t address_space_limit = 0);

// A program driven line by line.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void send(const std::string& line);  // appends "\n"
  // The next output line without its "\n" (and "\r"); nothing on timeout or end of output.
  std::optional<std::string> read_line(int timeout_seconds);
  // Closes standard input and waits for the exit code.
  int finish(int timeout_seconds);

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string pending_;
};
