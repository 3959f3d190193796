// Start-up figures headless: time to open the context, build the 47
// programs, create the render targets, run the precalculation pass list and
// draw the first frame, at a size given on the command line (default
// 1280x720). Prints one line per step and the peak resident memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/animation.h"
#include "player/player.h"
#include "player/programs.h"
#include "player/render_targets.h"
#include "player/timeline.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  int width = argc > 2 ? std::atoi(argv[1]) : 1280;
  int height = argc > 2 ? std::atoi(argv[2]) : 720;
  player::PlayerState& state = player::playerState();
  auto t0 = Clock::now();
  platform::DisplayInfo info;
  std::string error;
  if (!player::openPlayerDisplay(state, {platform::DisplayMode::Headless, width, height}, &error, &info)) {
    std::fprintf(stderr, "start_up_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("context          %8.3f s  (%s, %s)\n", since(t0), info.glVersion.c_str(), info.glRenderer.c_str());

  auto t1 = Clock::now();
  double longest = 0.0;
  int longestProgram = 0;
  for (int p = 0; p < player::kProgramCount; ++p) {
    auto tp = Clock::now();
    player::buildProgram(state, p);
    const double s = since(tp);
    if (s > longest) {
      longest = s;
      longestProgram = p;
    }
  }
  std::printf("47 programs      %8.3f s  (longest: program %d, %.3f s)\n", since(t1), longestProgram, longest);

  auto t2 = Clock::now();
  player::createRenderTargets(state);
  platform::gl.Finish();
  std::printf("render targets   %8.3f s\n", since(t2));

  auto t3 = Clock::now();
  player::evaluateSectionTracks(state, 0, 0.0f);
  player::buildFrustum(state, state.clientWidth, state.clientHeight);
  player::runPassList(state, 0, player::PassRunMode::Precalc, 0.0f, 0.0f);
  platform::gl.Finish();
  std::printf("precalculation   %8.3f s\n", since(t3));

  auto t4 = Clock::now();
  player::drawFrame(state, 0.0f, 0.0f);
  platform::gl.Finish();
  std::printf("first frame      %8.3f s\n", since(t4));
  std::printf("to first frame   %8.3f s\n", since(t0));

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory      %8.1f MiB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
