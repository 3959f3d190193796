// How a command ends on a failure while working, and the check that what it
// printed on stdout reached it (a full disk behind stdout is a failure, not
// a silent success).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/commands.h"
#include "platform/display.h"
#include "platform/program_name.h"

namespace app {

void failCommand(const std::string& flag, const std::string& message) {
  std::fprintf(stderr, "%s: %s: %s\n", platform::programName(), flag.c_str(), message.c_str());
  platform::exitProcess(kRunFailure);
}

namespace {

int stdoutError = 0;  // errno of the first failed write to stdout

}  // namespace

void printOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && stdoutError == 0) stdoutError = errno;
}

bool stdoutWritten(const std::string& flag) {
  if (std::fflush(stdout) != 0 && stdoutError == 0) stdoutError = errno;
  if (stdoutError == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s: %s: cannot write to stdout: %s\n", platform::programName(), flag.c_str(),
               stdoutError ? std::strerror(stdoutError) : "write error");
  return false;
}

}  // namespace app
