// Any bytes as a session of command lines, read through the engine's line reader and
// carried out as the command loop does, "go" included. "quit" and the end of input end
// the session instead of the process.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "board/board.h"
#include "driver/driver.h"
#include "platform/lines.h"
#include "search/search.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dup2(open("/dev/null", O_WRONLY), 1);  // replies go nowhere
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("session", 0);
  if (write(fd, data, size) != static_cast<ssize_t>(size)) return 0;
  lseek(fd, 0, SEEK_SET);
  OPENINPUT(fd);
  STARTPOS();
  // A shallower search keeps many sessions a second going; every level works alike.
  MAXLEVEL = 3;
  std::int64_t pending[4] = {-1, -1, -1, -1};
  std::string line;
  while (!ATENDOFINPUT()) {
    READLINE(line);
    const TCOMMANDRESULT result = EXECUTE(line);
    if (result == TCOMMANDRESULT::QUIT) break;
    if (result == TCOMMANDRESULT::GO) {
      SCORE = 0;
      CHOOSEMOVE(pending[0], pending[1], pending[2], pending[3]);
      REPORTBESTMOVE(pending[0], pending[1], pending[2], pending[3]);
      pending[0] = -1;
    }
  }
  close(fd);
  return 0;
}
