/*
 * Runs the command through popen's shell and drains its output to end of file before pclose waits,
 * so that a full pipe cannot block the child.
 */
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace testcmd {

Result run(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace testcmd
