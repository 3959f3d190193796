// Runs a shell command from a test with stdin from /dev/null and stdout and
// stderr collected together, for tests of the program's command line.
#pragma once

#include <string>

namespace testcmd {

struct Result {
  int exitCode;  // -1 when the command could not be started or did not exit normally
  std::string output;
};

Result run(const std::string& command);

}  // namespace testcmd
