// Cost of desert wall frames, headless, at a size given on the command line
// (default 640x360): after the real start-up, the whole pass list 0 is timed
// up to its glFinish at three beats (mean and fastest of FRAMES frames), and a
// counting build of the scene program reports field evaluations per pixel
// (ray-march steps, refinement, normal, occlusion, shadow and reflection
// samples together) for the same beats. Prints its figures; never a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl_api.h"
#include "player/player.h"
#include "player/programs.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kBeats[] = {10.0f, 80.0f, 102.0f};  // desert flight, title, lasers
constexpr int kScenePass = 12;                      // program 12 draws pass 12
constexpr int kReflectionTexture = 16;              // the scene pass's second output

// Program 12 with every fField call counted: the counter is written into the
// alpha of the second output, which the reflection passes only read.
const char* kCountingHead =
    "float gFieldCalls = 0.0;\n"
    "float fFieldCounted(vec3 p, out vec4 m) { gFieldCalls += 1.0; return fField(p, m); }\n"
    "#define fField fFieldCounted\n";
const char* kCountingMainHead = "#define main sceneMain\n";
const char* kCountingMain =
    "#undef main\n"
    "void main() { sceneMain(); outColor1 = vec4(outColor1.rgb, gFieldCalls); }\n";

unsigned countingProgram() {
  std::vector<std::string> texts;
  for (int entry : {0, 16, 1, 2, 17, 6, 18}) texts.push_back(testgl::entry(entry));
  texts.push_back(kCountingHead);
  for (int entry : {19, 20, 21, 22, 23, 24, 25}) texts.push_back(testgl::entry(entry));
  texts.push_back(kCountingMainHead);
  texts.push_back(testgl::entry(26));
  texts.push_back(kCountingMain);
  const testgl::Program program = testgl::compileProgram(texts);
  if (!program.linked) {
    std::fprintf(stderr, "frame_bench: counting program does not link:\n%s\n", program.log.c_str());
    std::exit(1);
  }
  return program.handle;
}

double drawMs(player::PlayerState& state, float beat) {
  const Clock::time_point t0 = Clock::now();
  player::drawFrame(state, beat / (player::kSongTempo / 60.0f), beat);
  gl.Finish();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 640;
  const int height = argc > 2 ? std::atoi(argv[2]) : 360;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 3;
  if (argc == 2 || argc > 4 || width <= 0 || height <= 0 || frames <= 0) {
    std::fprintf(stderr, "usage: desert_frame_bench [WIDTH HEIGHT [FRAMES]]\n");
    return 2;
  }
  std::string error;
  if (!testgl::ensureContext(&error, width, height)) {
    std::fprintf(stderr, "desert_frame_bench: %s\n", error.c_str());
    return 1;
  }
  player::PlayerState& state = testgl::startedPlayer();
  std::printf("desert wall frames at %dx%d, %d timed frames per beat (after one warm-up)\n", width, height, frames);
  for (float beat : kBeats) {
    drawMs(state, beat);
    double total = 0.0, fastest = 1e30;
    for (int i = 0; i < frames; ++i) {
      const double ms = drawMs(state, beat);
      total += ms;
      fastest = std::min(fastest, ms);
    }
    std::printf("  beat %6.1f: mean %8.1f ms, fastest %8.1f ms per frame\n", beat, total / frames, fastest);
  }

  const unsigned scene = state.programs[kScenePass];
  state.programs[kScenePass] = countingProgram();
  std::vector<float> rgba(static_cast<size_t>(width) * height * 4);
  for (float beat : kBeats) {
    drawMs(state, beat);
    gl.BindTexture(GL_TEXTURE_2D, state.textures[kReflectionTexture]);
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
    double sum = 0.0;
    float most = 0.0f;
    for (size_t i = 3; i < rgba.size(); i += 4) {
      sum += rgba[i];
      most = std::max(most, rgba[i]);
    }
    std::printf("  beat %6.1f: field evaluations per pixel: mean %.1f, max %.0f\n", beat, sum / (width * height), most);
  }
  gl.DeleteProgram(state.programs[kScenePass]);
  state.programs[kScenePass] = scene;
  return 0;
}
