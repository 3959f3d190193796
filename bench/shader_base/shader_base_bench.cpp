// Prints the shader-base figures on the headless context: the driver's build
// time of every program (link, then the first one-pixel draw, which is where
// llvmpipe compiles the fragment code) with the longest program's figures,
// and the cost per pixel of the test scene (frame texts 25, 26) at 640x360.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/shader_scene.h"
#include "platform/gl_api.h"
#include "player/programs.h"
#include "player/project_tables.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void programBuildTimes() {
  testgl::Target pixel = testgl::makeTarget(1, 1, 3);
  int longest = 0;
  size_t longestSize = 0;
  double linkTotal = 0, drawTotal = 0, worstTotal = 0;
  int worst = 0;
  std::printf("program  source bytes  link ms  first draw ms\n");
  for (int p = 0; p < player::kProgramCount; ++p) {
    const std::string source = player::programSource(p);
    const Clock::time_point start = Clock::now();
    testgl::Program program = testgl::compileProgram({source});
    const double link = millisecondsSince(start);
    const Clock::time_point drawStart = Clock::now();
    testgl::draw(program, pixel);
    const double draw = millisecondsSince(drawStart);
    std::printf("%7d  %12zu  %7.1f  %13.1f%s\n", p, source.size(), link, draw, program.linked ? "" : "  (not linked)");
    linkTotal += link;
    drawTotal += draw;
    if (source.size() > longestSize) {
      longestSize = source.size();
      longest = p;
    }
    if (link + draw > worstTotal) {
      worstTotal = link + draw;
      worst = p;
    }
    gl.DeleteProgram(program.handle);
  }
  std::printf("all %d programs: link %.0f ms, first draw %.0f ms\n", player::kProgramCount, linkTotal, drawTotal);
  std::printf("longest source: program %d (%zu bytes); slowest build: program %d (%.1f ms)\n", longest, longestSize,
              worst, worstTotal);
}

void testSceneCost() {
  const int width = 640, height = 360, frames = 5;
  const Clock::time_point buildStart = Clock::now();
  testgl::Program program = testgl::compileProgram(shbase::sceneTexts(true));
  const double link = millisecondsSince(buildStart);
  if (!program.linked) {
    std::printf("test scene does not link:\n%s\n", program.log.c_str());
    return;
  }
  testgl::Target target = testgl::makeTarget(width, height, 3);
  shbase::setCamera(program, shbase::sceneCamera(static_cast<float>(width) / height));
  const Clock::time_point warmStart = Clock::now();
  testgl::draw(program, target);  // warm-up: the driver compiles on first use
  std::printf("test scene program: link %.1f ms, first full draw %.1f ms\n", link, millisecondsSince(warmStart));
  double best = 1e30, total = 0;
  for (int i = 0; i < frames; ++i) {
    const Clock::time_point start = Clock::now();
    testgl::draw(program, target);  // draws and waits for completion
    const double ms = millisecondsSince(start);
    best = std::min(best, ms);
    total += ms;
  }
  std::printf(
      "test scene %dx%d (3 outputs, reflections on 1 pixel in 16): best %.1f ms, mean %.1f ms per frame, "
      "%.0f ns per pixel (best)\n",
      width, height, best, total / frames, best * 1e6 / (static_cast<double>(width) * height));
}

}  // namespace

int main() {
  // Build times without the driver's on-disk cache of earlier runs.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string reason;
  if (!testgl::ensureContext(&reason)) {
    std::fprintf(stderr, "shader_base_bench: no headless GL context: %s\n", reason.c_str());
    return 1;
  }
  programBuildTimes();
  testSceneCost();
  return 0;
}
