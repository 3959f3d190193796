// Cost of map screen frames, headless, at a size given on the command line
// (default 640x360): after the real start-up, the whole pass list 171 and its
// scene pass alone are timed up to glFinish at three beats (mean and fastest
// of FRAMES frames), then the scene program is built afresh five times (link, and
// the first one-pixel draw where llvmpipe compiles). Prints its figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/gl_harness.h"
#include "platform/gl_api.h"
#include "player/player.h"
#include "player/programs.h"
#include "player/project_tables.h"
#include "player/render_targets.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kBeats[] = {274.0f, 280.0f, 286.0f};  // early, mid-journey, near the end
constexpr int kSection = 14;
constexpr int kSceneProgram = player::kMapScreenSceneProgram;

// The pass of the section's list that draws the scene program.
int scenePass() {
  const int list = player::kSectionPassList[kSection];
  for (int i = 1; i <= player::kPassList[list]; ++i)
    if (player::kPassTable[player::kPassList[list + i]].program == kSceneProgram) return player::kPassList[list + i];
  std::fprintf(stderr, "map_screen_frame_bench: no pass draws program %d\n", kSceneProgram);
  std::exit(1);
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

float secondsAt(float beat) { return beat * 60.0f / player::kSongTempo; }

double frameMs(player::PlayerState& state, float beat) {
  const Clock::time_point start = Clock::now();
  player::drawFrame(state, secondsAt(beat), beat);
  gl.Finish();
  return millisecondsSince(start);
}

// The scene pass with the uniforms of the frame drawn just before it.
double scenePassMs(player::PlayerState& state, float beat) {
  const Clock::time_point start = Clock::now();
  player::executePass(state, scenePass(), kSection, player::PassRunMode::Frame, secondsAt(beat), beat);
  gl.Finish();
  return millisecondsSince(start);
}

void report(const char* what, float beat, double total, double fastest, int frames) {
  std::printf("  beat %6.1f %-12s mean %8.1f ms, fastest %8.1f ms\n", beat, what, total / frames, fastest);
}

void programBuildTimes() {
  const std::string source = player::programSource(kSceneProgram);
  testgl::Target pixel = testgl::makeTarget(1, 1, 3);
  double bestLink = 1e30, bestDraw = 1e30, totalLink = 0.0, totalDraw = 0.0;
  constexpr int kBuilds = 5;
  for (int i = 0; i < kBuilds; ++i) {
    const Clock::time_point start = Clock::now();
    testgl::Program program = testgl::compileProgram({source});
    const double link = millisecondsSince(start);
    if (!program.linked) {
      std::fprintf(stderr, "map_screen_frame_bench: program %d does not link:\n%s\n", kSceneProgram,
                   program.log.c_str());
      std::exit(1);
    }
    const Clock::time_point drawStart = Clock::now();
    testgl::draw(program, pixel);
    const double draw = millisecondsSince(drawStart);
    bestLink = std::min(bestLink, link);
    bestDraw = std::min(bestDraw, draw);
    totalLink += link;
    totalDraw += draw;
    gl.DeleteProgram(program.handle);
  }
  std::printf(
      "program %d (%zu source bytes), %d fresh builds: link mean %.1f ms (fastest %.1f), first draw mean %.1f ms "
      "(fastest %.1f)\n",
      kSceneProgram, source.size(), kBuilds, totalLink / kBuilds, bestLink, totalDraw / kBuilds, bestDraw);
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 640;
  const int height = argc > 2 ? std::atoi(argv[2]) : 360;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 5;
  if (argc == 2 || argc > 4 || width <= 0 || height <= 0 || frames <= 0) {
    std::fprintf(stderr, "usage: map_screen_frame_bench [WIDTH HEIGHT [FRAMES]]\n");
    return 2;
  }
  // Build times without the driver's on-disk cache of earlier runs.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string error;
  if (!testgl::ensureContext(&error, width, height)) {
    std::fprintf(stderr, "map_screen_frame_bench: %s\n", error.c_str());
    return 1;
  }
  player::PlayerState& state = testgl::startedPlayer();
  std::printf("map screen frames at %dx%d, %d timed frames per beat (after one warm-up)\n", width, height, frames);
  for (float beat : kBeats) {
    frameMs(state, beat);
    double frameTotal = 0.0, frameFastest = 1e30, sceneTotal = 0.0, sceneFastest = 1e30;
    for (int i = 0; i < frames; ++i) {
      const double frame = frameMs(state, beat);
      const double scene = scenePassMs(state, beat);
      frameTotal += frame;
      frameFastest = std::min(frameFastest, frame);
      sceneTotal += scene;
      sceneFastest = std::min(sceneFastest, scene);
    }
    report("whole frame", beat, frameTotal, frameFastest, frames);
    report("scene pass", beat, sceneTotal, sceneFastest, frames);
  }
  programBuildTimes();
  return 0;
}
