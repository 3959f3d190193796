// Shared by the command tests of this folder: a scratch folder per test
// process and small files to plant there.
#pragma once

#include <string>

#include "tests/support/run_command.h"
#include "tests/support/scratch_files.h"

namespace robustness {

// A fresh, empty folder for this test process: TempDir/robustness_PID_NAME/.
std::string scratchFolder(const std::string& name);

using testfiles::listFolder;
using testfiles::readText;
using testfiles::writeText;
bool exists(const std::string& path);

// The output without the line that says which sound bank is in use.
std::string withoutBankLine(const std::string& output);

// A score of 1000 frames (under 0.03 s) that renders at once.
std::string tinyScore(const std::string& folder);

using testcmd::runDemo;

}  // namespace robustness
