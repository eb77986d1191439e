// morvane-memory: the engine's peak resident memory for one very long command line.
// Runs the engine on a session of one position line of a given size and "quit", and
// prints its peak resident set size, against the same session with a short line and
// against the bound of three times the line plus 2 MB.
//
// Usage: morvane-memory ENGINE [megabytes...]   (10 and 20 when none are given)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// The session file: its lines are written piece by piece, so that this process stays
// small. (The engine's count of peak memory starts from its parent's at its start.)
struct Session {
  char path[32] = "/tmp/morvane-memory-XXXXXX";
  int file = mkstemp(path);
  std::size_t size = 0;
  void add(const std::string& text) {
    if (write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(2);
    size += text.size();
  }
  ~Session() {
    close(file);
    unlink(path);
  }
};

// Peak resident memory in bytes of the engine reading a session file.
static double peak_resident(const char* engine, const Session& session) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, session.path, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(engine), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, engine, &actions, nullptr, argv, environ) != 0) std::exit(2);
  int status;
  rusage usage;
  wait4(pid, &status, 0, &usage);
  posix_spawn_file_actions_destroy(&actions);
#ifdef __APPLE__
  return static_cast<double>(usage.ru_maxrss);  // bytes on macOS
#else
  return usage.ru_maxrss * 1024.0;  // kilobytes elsewhere
#endif
}

// A position line of about the given size: a move list that brings the knights out
// and back, or a FEN record with a long castling field. Returns its length.
static std::size_t add_moves_line(Session& session, std::size_t bytes) {
  const std::size_t start = session.size;
  session.add("position startpos moves");
  const std::string rounds = [] {
    std::string r;
    for (int i = 0; i < 1000; ++i)
      r += " g1f3 g8f6 f3g1 f6g8";
    return r;
  }();
  while (session.size - start < bytes)
    session.add(rounds);
  return session.size - start;
}
static std::size_t add_fen_line(Session& session, std::size_t bytes) {
  const std::size_t start = session.size;
  session.add("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ");
  while (session.size - start < bytes)
    session.add(std::string(65536, 'K'));
  session.add(" - 0 1");
  return session.size - start;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: morvane-memory ENGINE [megabytes...]\n");
    return 2;
  }
  std::vector<double> sizes;
  for (int i = 2; i < argc; ++i)
    sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {10, 20};
  const double megabyte = 1 << 20;
  Session short_session;
  short_session.add("position startpos moves e2e4\nquit\n");
  std::printf("short line: peak resident %.1f MB\n",
              peak_resident(argv[1], short_session) / megabyte);
  for (double size : sizes) {
    const std::size_t bytes = static_cast<std::size_t>(size * megabyte);
    const struct {
      const char* kind;
      std::size_t (*add)(Session&, std::size_t);
    } kinds[] = {{"move list", add_moves_line}, {"fen record", add_fen_line}};
    for (const auto& [kind, add] : kinds) {
      Session session;
      const std::size_t length = add(session, bytes);
      session.add("\nquit\n");
      const double peak = peak_resident(argv[1], session);
      std::printf("%5.1f MB %-10s line: peak resident %6.1f MB, %.2f x the line (bound %.1f MB)\n",
                  length / megabyte, kind, peak / megabyte, peak / length,
                  (3 * length + 2 * megabyte) / megabyte);
    }
  }
  return 0;
}
