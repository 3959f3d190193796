// Runs shell commands and the program itself from tests: stdin from
// /dev/null, stdout and stderr collected together, every signal at its
// default action in the child (whatever the test runner ignores), and a
// timeout after which the command is killed.
#pragma once

#include <string>
#include <vector>

namespace testcmd {

struct Result {
  int exitCode;  // -1 when the command could not be started, timed out or died by a signal
  std::string output;
  int signal = 0;  // the signal that ended it, 0 when it exited
};

// Runs `command` through sh under a timeout of `seconds`.
Result run(const std::string& command, double seconds = 120);

// Runs "ENVIRONMENT build/demo ARGUMENTS" (ENVIRONMENT: NAME=VALUE words,
// or an `env -u NAME` prefix) as run() does, with a 60-second timeout.
Result runDemo(const std::string& arguments, const std::string& environment = "");

// The command line runDemo runs, for runAll.
std::string demoCommand(const std::string& arguments, const std::string& environment = "");

// A command started in the background, as run() starts it.
struct Running {
  int pid = -1;
  std::string log;     // where its output goes
  double started = 0;  // steady-clock seconds
};
Running startCommand(const std::string& command);
// What it has printed so far.
std::string outputSoFar(const Running& running);
// Waits until it ends, killing it (and what it started) after `seconds` from its start.
Result finishCommand(const Running& running, double seconds);

// Runs the commands, at most `jobs` at once, each as run() would; the
// results in the commands' order.
std::vector<Result> runAll(const std::vector<std::string>& commands, int jobs, double seconds = 120);

}  // namespace testcmd
