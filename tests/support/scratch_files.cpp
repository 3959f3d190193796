// Scratch folders and whole-file reads and writes for tests.
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testfiles {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart. A second call with the same
// arguments deletes what the first one's folder holds, as would leftovers from a reused id.
std::string scratchFolder(const std::string& prefix, const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / (prefix + "_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string() + "/";
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testfiles
