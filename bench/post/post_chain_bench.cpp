// Cost of the post chain of pass list 0 per frame, headless, at a size given
// on the command line (default 1280x720): the chain runs on a synthetic scene
// target, each pass group is timed up to its glFinish, and the mean and the
// fastest frame per group are printed in milliseconds. With POST_BENCH_PNG
// set, the last frame's window image is written to that path for a look.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/post_fixture.h"
#include "platform/display.h"
#include "platform/gl_api.h"
#include "platform/png_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 10;
  if (argc == 2 || argc > 4 || width <= 0 || height <= 0 || frames <= 0) {
    std::fprintf(stderr, "usage: post_chain_bench [WIDTH HEIGHT [FRAMES]]\n");
    return 2;
  }
  std::string error;
  if (!testgl::ensureContext(&error, width, height)) {
    std::fprintf(stderr, "post_chain_bench: %s\n", error.c_str());
    return 1;
  }
  player::PlayerState& state = player::playerState();
  if (!posttest::prepareChain(state, &error)) {
    std::fprintf(stderr, "post_chain_bench: programs not linked:%s\n", error.c_str());
    return 1;
  }
  using posttest::kChainGroupCount;
  using posttest::kChainGroups;
  posttest::runPasses(state, 13, 55, 20.0f);  // warm-up: first use compiles driver state
  platform::gl.Finish();

  std::vector<double> total(kChainGroupCount, 0.0), fastest(kChainGroupCount, 1e30);
  double frameTotal = 0.0;
  for (int f = 0; f < frames; ++f) {
    for (int g = 0; g < kChainGroupCount; ++g) {
      const auto t0 = Clock::now();
      posttest::runPasses(state, kChainGroups[g].firstPass, kChainGroups[g].lastPass, 20.0f);
      platform::gl.Finish();
      const double ms = millisecondsSince(t0);
      total[g] += ms;
      fastest[g] = std::min(fastest[g], ms);
      frameTotal += ms;
    }
  }
  std::printf("post chain, pass list 0, %dx%d, %d frames (ms per frame)\n", width, height, frames);
  std::printf("%-30s %7s %9s %9s\n", "group", "passes", "mean", "fastest");
  for (int g = 0; g < kChainGroupCount; ++g)
    std::printf("%-30s %3d-%-3d %9.2f %9.2f\n", kChainGroups[g].name, kChainGroups[g].firstPass,
                kChainGroups[g].lastPass, total[g] / frames, fastest[g]);
  std::printf("%-30s %7s %9.2f\n", "whole chain", "13-55", frameTotal / frames);

  if (const char* path = std::getenv("POST_BENCH_PNG")) {
    std::vector<uint8_t> rgb;
    if (!platform::readWindowPixels(width, height, &rgb) || !platform::writePng(path, width, height, 3, rgb, &error)) {
      std::fprintf(stderr, "post_chain_bench: %s\n", error.empty() ? "window read-back failed" : error.c_str());
      return 1;
    }
  }
  return 0;
}
