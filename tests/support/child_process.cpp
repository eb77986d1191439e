/*
 * Starts a program with pipes on its standard input and output and talks to it in one of two ways.
 * run_program feeds the whole input and drains the output in one poll loop, while ChildProcess
 * keeps the pipes open for an exchange line by line. Both start the child through spawn and
 * collect it through reap, which kills it once the deadline has passed. Time limits are turned
 * into a fixed deadline on the steady clock, so repeated waits share one allowance.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end. Less than a whole
// millisecond counts as 0.
int milliseconds_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

pid_t spawn(const std::vector<std::string>& argv, int& to_child, int& from_child,
            std::size_t address_space_limit = 0) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // In the child: the pipe ends become descriptors 0 and 1, and the four originals are closed so
  // that no spare write end holds back end of input.
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    if (address_space_limit > 0) {
      // Set after the fork, so the limit binds the started program and not the test process.
      const rlimit limit = {address_space_limit, address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. 127 is the shell's code for a command not found, and _exit
    // skips the parent's exit handlers and copied stdio buffers.
    _exit(127);
  }
  // The parent drops the child's ends; if it kept out[1] open, reading would never reach end of
  // output.
  close(in[0]);
  close(out[1]);
  to_child = in[1];
  from_child = out[0];
  return pid;
}

// Waits for the child until the deadline, then kills it. usage, when given, gets what the
// child used.
int reap(pid_t pid, Clock::time_point deadline, bool& timed_out, rusage* usage = nullptr) {
  int status = 0;
  rusage ignored;
  rusage* used = usage ? usage : &ignored;
  for (;;) {
    // WNOHANG returns at once while the child still runs, which lets the loop watch the deadline
    // between sleeps of one millisecond.
    pid_t done = wait4(pid, &status, WNOHANG, used);
    if (done == pid) break;
    if (Clock::now() > deadline) {
      timed_out = true;
      kill(pid, SIGKILL);
      // After SIGKILL this blocking wait removes the zombie and still fills in the usage; a child
      // killed this way gives -1 below.
      wait4(pid, &status, 0, used);
      break;
    }
    usleep(1000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

RunResult run_program(const std::vector<std::string>& argv, const std::string& input,
                      int timeout_seconds, std::size_t address_space_limit) {
  // With SIGPIPE ignored, writing to a child that has stopped reading fails with an error instead
  // of ending the test process.
  signal(SIGPIPE, SIG_IGN);
  int to_child, from_child;
  pid_t pid = spawn(argv, to_child, from_child, address_space_limit);
  // A blocking write of a large input could stall while the child itself waits for its output to
  // be read; non-blocking writes let the loop serve both pipes.
  fcntl(to_child, F_SETFL, O_NONBLOCK);
  RunResult result;
  auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  std::size_t written = 0;
  // Nothing to send, so the child sees end of input immediately.
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  while (from_child >= 0 && milliseconds_left(deadline) > 0) {
    pollfd fds[2] = {{from_child, POLLIN, 0}, {to_child, POLLOUT, 0}};
    // Once the input is closed only the output pipe is polled.
    int count = to_child >= 0 ? 2 : 1;
    if (poll(fds, count, milliseconds_left(deadline)) <= 0) continue;
    if (fds[0].revents) {
      char buffer[65536];
      ssize_t n = read(from_child, buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // End of output, or an error other than an interruption, ends the loop.
        close(from_child);
        from_child = -1;
      }
    }
    if (count == 2 && fds[1].revents) {
      // A write may take only part of the data; written marks where the next one resumes.
      ssize_t n = write(to_child, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();  // reader gone
      if (written == input.size()) {
        // Closing tells the child that its input is complete, which a program reading to the end
        // waits for.
        close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) close(to_child);
  if (from_child >= 0) close(from_child);
  rusage usage{};
  // Uses the same deadline as the loop, so a child that closes its output but keeps running gets
  // only the time left.
  result.exit_code = reap(pid, deadline, result.timed_out, &usage);
  result.peak_kilobytes = usage.ru_maxrss;
  return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  signal(SIGPIPE, SIG_IGN);
  pid_ = spawn(argv, to_child_, from_child_);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) finish(5);
}

// Repeats partial and interrupted writes until the line is out; on any other failure the rest of
// the line is dropped silently.
void ChildProcess::send(const std::string& line) {
  std::string data = line + "\n";
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t n = write(to_child_, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::optional<std::string> ChildProcess::read_line(int timeout_seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  for (;;) {
    // One read can bring several lines or part of one. pending_ keeps what follows the first line
    // feed for later calls, so buffered lines are returned without polling.
    std::size_t feed = pending_.find('\n');
    if (feed != std::string::npos) {
      std::string line = pending_.substr(0, feed);
      pending_.erase(0, feed + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    pollfd fd = {from_child_, POLLIN, 0};
    if (poll(&fd, 1, milliseconds_left(deadline)) <= 0) return std::nullopt;
    char buffer[65536];
    ssize_t n = read(from_child_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

// End of input comes first, since a program reading its input may exit on that alone. Resetting
// pid_ keeps the destructor from waiting a second time.
int ChildProcess::finish(int timeout_seconds) {
  if (to_child_ >= 0) close(to_child_);
  to_child_ = -1;
  bool timed_out = false;
  int code = reap(pid_, Clock::now() + std::chrono::seconds(timeout_seconds), timed_out);
  if (from_child_ >= 0) close(from_child_);
  from_child_ = -1;
  pid_ = -1;
  return code;
}
