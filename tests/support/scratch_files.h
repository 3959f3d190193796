// Scratch files for tests that write through the program or the platform
// layer: a fresh folder per test process, whole small files in and out, and
// what a folder holds.
#pragma once

#include <string>

namespace testfiles {

// A fresh, empty folder for this test process: TempDir/PREFIX_PID_NAME/,
// returned with its trailing slash.
std::string scratchFolder(const std::string& prefix, const std::string& name);

void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);

// Names in the folder, sorted, one per line ("" when empty).
std::string listFolder(const std::string& folder);

}  // namespace testfiles
