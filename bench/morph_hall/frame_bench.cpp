// Cost of morph hall frames, headless, at a size given on the command line
// (default 640x360): the scene program's compile and link time and its first
// draw (where the driver generates its code), with the driver's shader cache
// off; then, after the real start-up, the whole pass list 57 timed at three
// beats, and field evaluations per pixel from a counting build of the scene
// program. Prints its figures; never a test.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/scene_bench.h"
#include "harness/gl_harness.h"
#include "platform/gl_api.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<float> kBeats = {131.0f, 162.0f, 176.0f};  // drone, arm pod with the beam, spiky blob
constexpr int kSceneProgram = player::kMorphHallSceneProgram;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  scenebench::Options options;
  if (!scenebench::parseOptions(argc, argv, "morph_frame_bench", &options)) return 2;
  // A cold build: Mesa's shader cache would otherwise serve a program built before.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string error;
  if (!testgl::ensureContext(&error, options.width, options.height)) {
    std::fprintf(stderr, "morph_frame_bench: %s\n", error.c_str());
    return 1;
  }

  // Compile and link, then one 1x1 draw: the driver may defer code generation to it.
  std::vector<std::string> texts;
  for (const std::string& t : testgl::programTexts(kSceneProgram)) texts.push_back(t);
  Clock::time_point t0 = Clock::now();
  const testgl::Program program = testgl::compileProgram(texts);
  const double linkMs = msSince(t0);
  if (!program.linked) {
    std::fprintf(stderr, "morph_frame_bench: program %d does not link:\n%s\n", kSceneProgram, program.log.c_str());
    return 1;
  }
  t0 = Clock::now();
  testgl::draw(program, testgl::makeTarget(1, 1, 3));
  std::printf("scene program %d: compile and link %.0f ms, first draw %.0f ms\n", kSceneProgram, linkMs, msSince(t0));
  platform::gl.DeleteProgram(program.handle);

  player::PlayerState& state = testgl::startedPlayer();
  std::printf("morph hall frames at %dx%d, %d timed frames per beat (after one warm-up)\n", options.width,
              options.height, options.frames);
  scenebench::printFrameTimes(state, kBeats, options.frames);
  scenebench::printFieldCounts(state, kSceneProgram,
                               scenebench::countingTexts(kSceneProgram, shaders::kTextMorphHallField), kBeats);
  return 0;
}
