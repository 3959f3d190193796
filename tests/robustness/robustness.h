// Shared by the command tests of this folder: a scratch folder per test
// process, small files to plant there, and the program run under a timeout.
#pragma once

#include <string>

#include "tests/support/run_command.h"
#include "tests/support/scratch_files.h"

namespace robustness {

// A fresh, empty folder for this test process: TempDir/robustness_PID_NAME/.
std::string scratchFolder(const std::string& name);

using testfiles::readText;
using testfiles::writeText;
bool exists(const std::string& path);
// Names in the folder, sorted, one per line.
std::string listFolder(const std::string& folder);

// The output without the line that says which sound bank is in use.
std::string withoutBankLine(const std::string& output);

// A score of 1000 frames (under 0.03 s) that renders at once.
std::string tinyScore(const std::string& folder);

// Runs "ENVIRONMENT demo ARGUMENTS" under a 30-second timeout, stdin from
// /dev/null, stdout and stderr together.
testcmd::Result runDemo(const std::string& arguments, const std::string& environment = "");

// Starts "demo ARGUMENTS" (stdout and stderr into *output), waits until a
// temporary output file (*.part) shows in `folder`, sends `signal` and
// returns the exit code; -1 when no such file showed within 20 s or the
// program did not exit normally within 20 s more.
int signalWhileWriting(const std::string& arguments, const std::string& folder, int signal, std::string* output);

}  // namespace robustness
