// The key tables compiled at run time and handed to the key evaluation.
#include "player/live/live_keys.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "player/animation.h"
#include "tools/key_compiler/key_files.h"

namespace live {
namespace {

std::vector<player::UniformTrack> tracks;  // in use once a reload succeeded
std::vector<float> keyFloats;

}  // namespace

bool reloadKeys(const std::string& root) {
  // The sources the build compiles: data/keys/section_*.keys in name order.
  std::vector<std::string> files;
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/data/keys", failure)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("section_", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".keys") == 0)
      files.push_back("data/keys/" + name);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> paths;
  for (const std::string& f : files) paths.push_back(root + "/" + f);
  keys::CompiledKeys compiled;
  std::vector<std::string> names;
  std::string error;
  if (!keys::compileKeyFiles(root + "/shaders/string_table.txt", paths, &compiled, &names, &error)) {
    for (size_t at; (at = error.find(root + "/")) != std::string::npos;) error.erase(at, root.size() + 1);
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::vector<player::UniformTrack> records;
  for (const keys::CompiledTrack& t : compiled.tracks) {
    player::UniformTrack record{t.name, t.components, {}};
    std::copy(&t.runs[0][0], &t.runs[0][0] + 8, &record.runs[0][0]);
    records.push_back(record);
  }
  // Swapped in whole: the evaluation reads the new tables from the next frame.
  tracks = std::move(records);
  keyFloats = std::move(compiled.keyTable);
  player::useKeyTables(tracks.data(), keyFloats.data());
  return true;
}

}  // namespace live
