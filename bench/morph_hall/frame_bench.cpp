// Cost of morph hall frames, headless, at a size given on the command line
// (default 640x360): the scene program's compile and link time and its first
// draw (where the driver generates its code), then, after the real start-up,
// the whole pass list 57 timed up to its glFinish at three beats (mean and
// fastest of FRAMES frames), and field evaluations per pixel from a counting
// build of the scene program at the same beats. Prints its figures; never a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl_api.h"
#include "player/player.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kBeats[] = {131.0f, 162.0f, 176.0f};  // drone, arm pod with the beam, spiky blob
constexpr int kSceneProgram = 25;
constexpr int kReflectionTexture = 16;  // the scene pass's second output
// Texts of program 25 up to the field, and after it.
constexpr int kHead[] = {0, 57, 1, 2, 17, 6, 58};
constexpr int kTail[] = {59, 60, 61, 22, 23, 62, 25};
constexpr int kFrame = 26;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Program 25, or with `counting` a build that counts every fField call and
// writes the count into the alpha of the second output (which the
// reflection passes only read).
std::vector<std::string> sceneTexts(bool counting) {
  std::vector<std::string> texts;
  for (int e : kHead) texts.push_back(testgl::entry(e));
  if (counting)
    texts.push_back(
        "float gFieldCalls = 0.0;\n"
        "float fFieldCounted(vec3 p, out vec4 m) { gFieldCalls += 1.0; return fField(p, m); }\n"
        "#define fField fFieldCounted\n");
  for (int e : kTail) texts.push_back(testgl::entry(e));
  if (counting) texts.push_back("#define main sceneMain\n");
  texts.push_back(testgl::entry(kFrame));
  if (counting)
    texts.push_back(
        "#undef main\n"
        "void main() { sceneMain(); outColor1 = vec4(outColor1.rgb, gFieldCalls); }\n");
  return texts;
}

testgl::Program build(bool counting) {
  const testgl::Program program = testgl::compileProgram(sceneTexts(counting));
  if (!program.linked) {
    std::fprintf(stderr, "morph_frame_bench: scene program does not link:\n%s\n", program.log.c_str());
    std::exit(1);
  }
  return program;
}

double drawMs(player::PlayerState& state, float beat) {
  const Clock::time_point t0 = Clock::now();
  player::drawFrame(state, beat / (player::kSongTempo / 60.0f), beat);
  gl.Finish();
  return msSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 640;
  const int height = argc > 2 ? std::atoi(argv[2]) : 360;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 3;
  if (argc == 2 || argc > 4 || width <= 0 || height <= 0 || frames <= 0) {
    std::fprintf(stderr, "usage: morph_frame_bench [WIDTH HEIGHT [FRAMES]]\n");
    return 2;
  }
  std::string error;
  if (!testgl::ensureContext(&error, width, height)) {
    std::fprintf(stderr, "morph_frame_bench: %s\n", error.c_str());
    return 1;
  }

  // Compile and link, then one 1x1 draw: the driver may defer code generation to it.
  Clock::time_point t0 = Clock::now();
  const testgl::Program fresh = build(false);
  const double linkMs = msSince(t0);
  const testgl::Target tiny = testgl::makeTarget(1, 1, 3);
  t0 = Clock::now();
  testgl::draw(fresh, tiny);
  std::printf("scene program %d: compile and link %.0f ms, first draw %.0f ms\n", kSceneProgram, linkMs, msSince(t0));
  gl.DeleteProgram(fresh.handle);

  player::PlayerState& state = testgl::startedPlayer();
  std::printf("morph hall frames at %dx%d, %d timed frames per beat (after one warm-up)\n", width, height, frames);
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

  const unsigned scene = state.programs[kSceneProgram];
  state.programs[kSceneProgram] = build(true).handle;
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
  gl.DeleteProgram(state.programs[kSceneProgram]);
  state.programs[kSceneProgram] = scene;
  return 0;
}
