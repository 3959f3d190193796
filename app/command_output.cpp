// How a command ends on a failure while working, and the check that what it
// printed on stdout reached it (a full disk behind stdout is a failure, not
// a silent success).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/commands.h"
#include "platform/display.h"

namespace app {

void failCommand(const std::string& flag, const std::string& message) {
  std::fprintf(stderr, "demo: %s: %s\n", flag.c_str(), message.c_str());
  platform::exitProcess(kRunFailure);
}

bool stdoutWritten(const std::string& flag) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int error = errno;
  std::fprintf(stderr, "demo: %s: cannot write to stdout: %s\n", flag.c_str(),
               error ? std::strerror(error) : "write error");
  return false;
}

}  // namespace app
