/*
 * Prepares folders and a score for the command tests, and filters printed output before they check
 * it.
 */
#include "tests/robustness/robustness.h"

#include <algorithm>
#include <filesystem>

namespace robustness {

namespace fs = std::filesystem;

std::string scratchFolder(const std::string& name) { return testfiles::scratchFolder("robustness", name); }

// Looks at a link itself, so a dangling one exists; a failed lookup gives false.
bool exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::string withoutBankLine(const std::string& output) {
  std::string kept;
  for (size_t at = 0; at < output.size();) {
    // For a last line without a newline find gives npos; the cap ends it at the final character.
    const size_t end = std::min(output.find('\n', at), output.size() - 1);
    const std::string line = output.substr(at, end + 1 - at);
    if (line.rfind("demo: sound bank: ", 0) != 0) kept += line;
    at = end + 1;
  }
  return kept;
}

std::string tinyScore(const std::string& folder) {
  // The folder must end in a slash.
  const std::string path = folder + "tiny.song";
  writeText(path, "song bpm=105 frames=1000 tick=64\ninstrument 0 a\nnote 2 60 127 4\n");
  return path;
}

}  // namespace robustness
