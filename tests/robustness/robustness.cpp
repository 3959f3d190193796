#include "tests/robustness/robustness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace robustness {

namespace fs = std::filesystem;

std::string scratchFolder(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("robustness_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string() + "/";
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::string listFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  return list;
}

std::string tinyScore(const std::string& folder) {
  const std::string path = folder + "tiny.song";
  writeText(path, "song bpm=105 frames=1000 tick=64\ninstrument 0 a\nnote 2 60 127 4\n");
  return path;
}

testcmd::Result runDemo(const std::string& arguments, const std::string& environment) {
  return testcmd::run(environment + " timeout 30 " DEMO_BINARY_DIR "/demo " + arguments);
}

}  // namespace robustness
