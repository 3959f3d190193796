// Prints the time of every texture pass of the precalculation run, headless:
// the first run (which may include the driver's deferred compilation) and the
// median of the later runs.
// Usage: sheet_times_bench [WIDTHxHEIGHT of the window, default 1280x720] [runs, default 4]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display.h"
#include "player/player.h"
#include "player/project_tables.h"
#include "player/sheet_precalc.h"

namespace {

// The content names of the textures that target t owns.
std::string targetNames(int target) {
  const int first = player::firstTexture(target);
  std::string names;
  for (int k = 0; k < player::renderTarget(target).drawBuffers; ++k)
    for (const player::SheetTexture& s : player::kSheetTextures)
      if (s.texture == first + k) names += (names.empty() ? "" : " + ") + std::string(s.name);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1280, height = 720, runs = 4;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: sheet_times_bench [WxH] [runs]\n");
    return 2;
  }
  if (argc > 2) runs = std::max(2, std::atoi(argv[2]));
  player::PlayerState& state = player::playerState();
  platform::DisplayInfo info;
  std::string error;
  if (!player::openPlayerDisplay(state, {platform::DisplayMode::Headless, width, height}, &error, &info)) {
    std::fprintf(stderr, "sheet_times_bench: %s\n", error.c_str());
    return 1;
  }
  bool linked = false;
  if (!player::prepareSheetPasses(state, &linked, &error)) {
    std::fprintf(stderr, "sheet_times_bench: %s\n", error.c_str());
    return 1;
  }
  if (!linked) std::fprintf(stderr, "sheet_times_bench: a texture program did not link\n");

  std::vector<std::vector<player::SheetPassTime>> all(runs);
  for (auto& run : all) player::runSheetPasses(state, &run);

  std::printf("%s, window %dx%d, %d runs\n", info.glRenderer.c_str(), width, height, runs);
  std::printf("%-4s %-11s %10s %10s  %s\n", "pass", "size", "first ms", "median ms", "sheet");
  double firstTotal = 0.0, warmTotal = 0.0;
  for (size_t i = 0; i < all[0].size(); ++i) {
    std::vector<double> warm;
    for (int r = 1; r < runs; ++r) warm.push_back(all[r][i].milliseconds);
    std::sort(warm.begin(), warm.end());
    const double median = warm[warm.size() / 2];
    const player::SheetPassTime& t = all[0][i];
    const std::string size = std::to_string(t.width) + "x" + std::to_string(t.height);
    std::printf("%-4d %-11s %10.1f %10.1f  %s\n", t.pass, size.c_str(), t.milliseconds, median,
                targetNames(t.target).c_str());
    firstTotal += t.milliseconds;
    warmTotal += median;
  }
  std::printf("%-16s %10.1f %10.1f\n", "total", firstTotal, warmTotal);
  std::fflush(stdout);
  platform::exitProcess(0);
}
