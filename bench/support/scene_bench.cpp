/*
 * Times whole frames and the build of a scene program, and counts field evaluations per pixel. For
 * the counts, countingTexts rewrites the program's shader texts, and printFieldCounts compiles
 * them and puts the result into the player's program table while drawMs draws. Drawing needs an
 * open GL context and a player state that is ready to draw.
 */
#include "bench/support/scene_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "harness/gl_harness.h"
#include "platform/gl_api.h"
#include "player/player.h"
#include "player/programs.h"
#include "player/project_tables.h"

namespace scenebench {

using namespace platform;
using Clock = std::chrono::steady_clock;

// Accepts no arguments, a size, or a size and a frame count; a width alone is refused. Values not
// given keep what *options held. Text that is no number becomes 0 in atoi and fails the check.
bool parseOptions(int argc, char** argv, const char* name, Options* options) {
  if (argc > 2) {
    options->width = std::atoi(argv[1]);
    options->height = std::atoi(argv[2]);
  }
  if (argc > 3) options->frames = std::atoi(argv[3]);
  if (argc == 2 || argc > 4 || options->width <= 0 || options->height <= 0 || options->frames <= 0) {
    std::fprintf(stderr, "usage: %s [WIDTH HEIGHT [FRAMES]]\n", name);
    return false;
  }
  return true;
}

double drawMs(player::PlayerState& state, float beat) {
  const Clock::time_point t0 = Clock::now();
  // drawFrame takes the time in seconds as well as the beat: at a tempo of 120, beat 8 is second
  // 4.
  player::drawFrame(state, beat / (player::kSongTempo / 60.0f), beat);
  gl.Finish();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void printFrameTimes(player::PlayerState& state, const std::vector<float>& beats, int frames) {
  for (float beat : beats) {
    drawMs(state, beat);
    // `frames` has to be at least 1 for the mean; parseOptions refuses less.
    double total = 0.0, fastest = 1e30;
    for (int i = 0; i < frames; ++i) {
      const double ms = drawMs(state, beat);
      total += ms;
      fastest = std::min(fastest, ms);
    }
    std::printf("  beat %6.1f: mean %8.1f ms, fastest %8.1f ms per frame\n", beat, total / frames, fastest);
  }
}

// The order of the texts matters, as a macro changes only what follows it. If `fieldText` is not
// among the program's texts, gFieldCalls is never declared and the program does not link.
std::vector<std::string> countingTexts(int program, int fieldText) {
  const std::vector<int> slots = player::programTexts(program);
  std::vector<std::string> texts;
  for (size_t i = 0; i < slots.size(); ++i) {
    // Renames the main of the last text to sceneMain, which leaves the name free for the wrapper
    // added at the end.
    if (i + 1 == slots.size()) texts.push_back("#define main sceneMain\n");
    texts.push_back(testgl::entry(slots[i]));
    // The macro comes after the wrapper, so the wrapper still calls the real fField while later
    // texts call the counting one.
    if (slots[i] == fieldText)
      texts.push_back(
          "float gFieldCalls = 0.0;\n"
          "float fFieldCounted(vec3 p, out vec4 m) { gFieldCalls += 1.0; return fField(p, m); }\n"
          "#define fField fFieldCounted\n");
  }
  texts.push_back(
      "#undef main\n"
      "void main() { sceneMain(); outColor1 = vec4(outColor1.rgb, gFieldCalls); }\n");
  return texts;
}

void printBuildTimes(int program, const std::vector<std::string>& texts) {
  Clock::time_point t0 = Clock::now();
  const testgl::Program built = testgl::compileProgram(texts);
  const double linkMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  if (!built.linked) {
    std::fprintf(stderr, "program %d does not link:\n%s\n", program, built.log.c_str());
    std::exit(1);
  }
  t0 = Clock::now();
  // One pixel keeps the shading work small, so the time shows mostly what the driver puts off
  // until the first draw.
  testgl::draw(built, testgl::makeTarget(1, 1, 3));
  gl.Finish();
  const double drawMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::printf("scene program %d: compile and link %.0f ms, first draw %.0f ms\n", program, linkMs, drawMs);
  gl.DeleteProgram(built.handle);
}

void printFieldCounts(player::PlayerState& state, int program, const std::vector<std::string>& texts,
                      const std::vector<float>& beats) {
  const testgl::Program counting = testgl::compileProgram(texts);
  if (!counting.linked) {
    std::fprintf(stderr, "counting program does not link:\n%s\n", counting.log.c_str());
    std::exit(1);
  }
  // Kept to be put back at the end; until then drawFrame picks up the counting build from the
  // table.
  const unsigned scene = state.programs[program];
  state.programs[program] = counting.handle;
  // Four floats per pixel, 921600 at 640x360. glGetTexImage writes the whole texture, so it must
  // not be larger than the client area.
  std::vector<float> rgba(static_cast<size_t>(state.clientWidth) * state.clientHeight * 4);
  for (float beat : beats) {
    drawMs(state, beat);
    gl.BindTexture(GL_TEXTURE_2D, state.textures[player::kSceneTextures[1]]);  // the traced reflections
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
    double sum = 0.0;
    float most = 0.0f;
    // Steps through the alpha values only, at 3, 7, 11 and so on, where the wrapped main stored
    // the counts.
    for (size_t i = 3; i < rgba.size(); i += 4) {
      sum += rgba[i];
      most = std::max(most, rgba[i]);
    }
    std::printf("  beat %6.1f: field evaluations per pixel: mean %.1f, max %.0f\n", beat,
                sum / (static_cast<double>(state.clientWidth) * state.clientHeight), most);
  }
  gl.DeleteProgram(counting.handle);
  state.programs[program] = scene;
}

}  // namespace scenebench
