// Cost of core sphere frames, headless, at a size given on the command line
// (default 640x360): after the real start-up, the whole pass list 228 is timed
// up to its glFinish at four beats (mean and fastest of FRAMES frames); then
// programs 40 (scene) and 45 (overlay) are built afresh three times each,
// timing the link and the first one-pixel draw (where llvmpipe compiles the
// fragment code). The shader cache is off so every build is a real one.
// Prints its figures; never a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gl_api.h"
#include "player/player.h"
#include "player/programs.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

struct Moment {
  float beat;
  const char* what;
};
constexpr Moment kMoments[] = {
    {311.0f, "closed sphere"}, {343.0f, "parted, funnels"}, {380.0f, "lens"}, {358.0f, "lasers"}};

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double drawMs(player::PlayerState& state, float beat) {
  const Clock::time_point t0 = Clock::now();
  player::drawFrame(state, beat / (player::kSongTempo / 60.0f), beat);
  gl.Finish();
  return millisecondsSince(t0);
}

void buildTimes(int program) {
  testgl::Target pixel = testgl::makeTarget(1, 1, 3);
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    // A distinct comment per build, so no cache can hand back an earlier one.
    const std::string source = player::programSource(program) + "\n// build " + std::to_string(run) + "\n";
    const Clock::time_point start = Clock::now();
    testgl::Program built = testgl::compileProgram({source});
    const double link = millisecondsSince(start);
    const Clock::time_point drawStart = Clock::now();
    testgl::draw(built, pixel);
    gl.Finish();
    const double draw = millisecondsSince(drawStart);
    std::printf("  program %d, build %d: link %8.1f ms, first draw %8.1f ms, total %8.1f ms%s\n", program, run, link,
                draw, link + draw, built.linked ? "" : "  (not linked)");
    best = std::min(best, link + draw);
    gl.DeleteProgram(built.handle);
  }
  std::printf("  program %d: fastest build %.1f ms (%zu source bytes)\n", program, best,
              player::programSource(program).size());
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 640;
  const int height = argc > 2 ? std::atoi(argv[2]) : 360;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 3;
  if (argc == 2 || argc > 4 || width <= 0 || height <= 0 || frames <= 0) {
    std::fprintf(stderr, "usage: core_sphere_bench [WIDTH HEIGHT [FRAMES]]\n");
    return 2;
  }
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string error;
  if (!testgl::ensureContext(&error, width, height)) {
    std::fprintf(stderr, "core_sphere_bench: %s\n", error.c_str());
    return 1;
  }
  player::PlayerState& state = testgl::startedPlayer();
  std::printf("core sphere frames at %dx%d, %d timed frames per beat (after one warm-up)\n", width, height, frames);
  for (const Moment& m : kMoments) {
    drawMs(state, m.beat);
    double total = 0.0, fastest = 1e30;
    for (int i = 0; i < frames; ++i) {
      const double ms = drawMs(state, m.beat);
      total += ms;
      fastest = std::min(fastest, ms);
    }
    std::printf("  beat %6.1f (%s): mean %8.1f ms, fastest %8.1f ms per frame\n", m.beat, m.what, total / frames,
                fastest);
  }
  std::printf("fresh program builds\n");
  buildTimes(40);
  buildTimes(45);
  return 0;
}
