// Cost of goo sea frames, headless, at a size given on the command line
// (default 640x360): the scene program's compile and link time and its first
// draw, with the driver's shader cache off; then, after the real start-up,
// the whole pass list 114 timed at three beats, and field evaluations per
// pixel from a counting build of the scene program. Prints its figures;
// never a test.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/scene_bench.h"
#include "harness/gl_harness.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"

namespace {

// The gate building with its doors opening; the arm lifting the ball; the arm
// at full stretch over boat 1.
const std::vector<float> kBeats = {200.0f, 230.0f, 264.5f};
constexpr int kSceneProgram = player::kGooSeaSceneProgram;

}  // namespace

int main(int argc, char** argv) {
  scenebench::Options options;
  if (!scenebench::parseOptions(argc, argv, "goo_frame_bench", &options)) return 2;
  // A cold build: Mesa's shader cache would otherwise serve a program built before.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string error;
  if (!testgl::ensureContext(&error, options.width, options.height)) {
    std::fprintf(stderr, "goo_frame_bench: %s\n", error.c_str());
    return 1;
  }
  scenebench::printBuildTimes(kSceneProgram, testgl::programTexts(kSceneProgram));

  player::PlayerState& state = testgl::startedPlayer();
  std::printf("goo sea frames at %dx%d, %d timed frames per beat (after one warm-up)\n", options.width, options.height,
              options.frames);
  scenebench::printFrameTimes(state, kBeats, options.frames);
  scenebench::printFieldCounts(state, kSceneProgram,
                               scenebench::countingTexts(kSceneProgram, shaders::kTextGooSeaField), kBeats);
  return 0;
}
