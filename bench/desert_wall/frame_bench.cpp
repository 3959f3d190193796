// Cost of desert wall frames, headless, at a size given on the command line
// (default 640x360): after the real start-up, the whole pass list 0 is timed
// up to its glFinish at three beats (mean and fastest of FRAMES frames), and a
// counting build of the scene program reports field evaluations per pixel
// (ray-march steps, refinement, normal, occlusion, shadow and reflection
// samples together) for the same beats. Prints its figures; never a test.
#include <cstdio>
#include <string>

#include "bench/support/scene_bench.h"
#include "harness/gl_harness.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"

namespace {

const std::vector<float> kBeats = {10.0f, 80.0f, 102.0f};  // desert flight, title, lasers
constexpr int kSceneProgram = player::kDesertWallSceneProgram;

}  // namespace

int main(int argc, char** argv) {
  scenebench::Options options;
  if (!scenebench::parseOptions(argc, argv, "desert_frame_bench", &options)) return 2;
  std::string error;
  if (!testgl::ensureContext(&error, options.width, options.height)) {
    std::fprintf(stderr, "desert_frame_bench: %s\n", error.c_str());
    return 1;
  }
  player::PlayerState& state = testgl::startedPlayer();
  std::printf("desert wall frames at %dx%d, %d timed frames per beat (after one warm-up)\n", options.width,
              options.height, options.frames);
  scenebench::printFrameTimes(state, kBeats, options.frames);
  scenebench::printFieldCounts(state, kSceneProgram,
                               scenebench::countingTexts(kSceneProgram, shaders::kTextDesertWallField), kBeats);
  return 0;
}
