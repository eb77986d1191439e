// An engine started as a GUI starts it, as a child process with pipes on its standard input
// and output, for the benchmarks that time it from outside (morvane-startup, morvane-pause,
// morvane-blocked).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

// One engine process, spoken to through pipes.
struct TENGINE {
  pid_t pid;
  int in, out;
  std::string received;

  // nonblocking_output: the engine's end of its output pipe is non-blocking, as some GUIs
  // leave it.
  explicit TENGINE(const char* path, bool nonblocking_output = false) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) std::exit(2);
    if (nonblocking_output) fcntl(output[1], F_SETFL, fcntl(output[1], F_GETFL) | O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0) std::exit(2);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    in = input[1];
    out = output[0];
  }

  void send(const std::string& line) {
    const std::string bytes = line + "\n";
    if (write(in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(2);
  }

  // Reads until a line that begins with prefix has arrived, and forgets what came up to it.
  void until(const std::string& prefix) {
    for (;;) {
      for (std::size_t start = 0, end; (end = received.find('\n', start)) != std::string::npos;
           start = end + 1) {
        if (received.compare(start, prefix.size(), prefix) == 0) {
          received.erase(0, end + 1);
          return;
        }
      }
      char buffer[4096];
      const ssize_t count = read(out, buffer, sizeof buffer);
      if (count <= 0) {
        std::fprintf(stderr, "the engine ended before \"%s\"\n", prefix.c_str());
        std::exit(1);
      }
      received.append(buffer, static_cast<std::size_t>(count));
    }
  }

  // Sends "quit" and returns the processor time the process used, in milliseconds.
  double quit() {
    send("quit");
    close(in);
    close(out);
    int status;
    rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) std::exit(2);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  }
};
