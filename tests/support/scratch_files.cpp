// Scratch folders and whole-file reads and writes for tests.
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace testfiles {

namespace fs = std::filesystem;

std::string scratchFolder(const std::string& prefix, const std::string& name) {
  // The process id keeps test processes that run at once out of each other's folders.
  const fs::path dir = fs::path(testing::TempDir()) / (prefix + "_" + std::to_string(getpid()) + "_" + name);
  // Removing first clears what an earlier call with the same names left, so a second call empties
  // the folder.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string() + "/";
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Directory iteration has no set order, hence the sort. Subfolders are listed too, and a folder
// that does not exist throws.
std::string listFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  return list;
}

}  // namespace testfiles
