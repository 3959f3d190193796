// Cost of core sphere frames, headless, at a size given on the command line
// (default 640x360): after the real start-up, the whole pass list 228 timed at
// four beats (closed sphere, parted sphere with funnels, lens, lasers) and
// field evaluations per pixel from a counting build of the scene program;
// then the scene and overlay programs built afresh three times each,
// timing the link and the first one-pixel draw (where llvmpipe compiles the
// fragment code), with the driver's shader cache off. Prints its figures;
// never a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/scene_bench.h"
#include "harness/gl_harness.h"
#include "platform/gl_api.h"
#include "player/programs.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<float> kBeats = {311.0f, 343.0f, 380.0f, 358.0f};  // closed, parted with funnels, lens, lasers
constexpr int kSceneProgram = player::kCoreSphereSceneProgram;
constexpr int kOverlayProgram = player::kCoreSphereOverlayProgram;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void printBuildTimes(int program) {
  testgl::Target pixel = testgl::makeTarget(1, 1, 3);
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    // A distinct comment per build, so no cache can hand back an earlier one.
    const std::string source = player::programSource(program) + "\n// build " + std::to_string(run) + "\n";
    Clock::time_point t0 = Clock::now();
    const testgl::Program built = testgl::compileProgram({source});
    const double link = msSince(t0);
    t0 = Clock::now();
    testgl::draw(built, pixel);
    platform::gl.Finish();
    const double draw = msSince(t0);
    std::printf("  program %d, build %d: link %6.1f ms, first draw %6.1f ms, total %6.1f ms%s\n", program, run, link,
                draw, link + draw, built.linked ? "" : "  (not linked)");
    best = std::min(best, link + draw);
    platform::gl.DeleteProgram(built.handle);
  }
  std::printf("  program %d: fastest build %.1f ms (%zu source bytes)\n", program, best,
              player::programSource(program).size());
}

}  // namespace

int main(int argc, char** argv) {
  scenebench::Options options;
  if (!scenebench::parseOptions(argc, argv, "core_sphere_bench", &options)) return 2;
  // Cold builds: Mesa's shader cache would otherwise serve a program built before.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string error;
  if (!testgl::ensureContext(&error, options.width, options.height)) {
    std::fprintf(stderr, "core_sphere_bench: %s\n", error.c_str());
    return 1;
  }
  player::PlayerState& state = testgl::startedPlayer();
  std::printf("core sphere frames at %dx%d, %d timed frames per beat (after one warm-up)\n", options.width,
              options.height, options.frames);
  scenebench::printFrameTimes(state, kBeats, options.frames);
  scenebench::printFieldCounts(state, kSceneProgram,
                               scenebench::countingTexts(kSceneProgram, shaders::kTextCoreSphereField), kBeats);
  std::printf("fresh program builds\n");
  printBuildTimes(kSceneProgram);
  printBuildTimes(kOverlayProgram);
  return 0;
}
