// Test harness for GL tests: one headless context per test process, test
// programs assembled from string-table texts and test-only text, float render
// targets with 1..3 outputs, input textures, read-back, glslangValidator, and
// a shared player fixture that has run the whole start-up once.
#pragma once

#include <string>
#include <vector>

#include "player/player_state.h"

// Skips the current GoogleTest test, with the reason, when no headless GL
// context can be opened (under DEMO_REQUIRE_GL=1 the process fails instead,
// see ensureContext).
#define TESTGL_REQUIRE_CONTEXT()                                   \
  do {                                                             \
    std::string reason_;                                           \
    if (!testgl::ensureContext(&reason_)) GTEST_SKIP() << reason_; \
  } while (0)

namespace testgl {

// Opens the headless context (an offscreen window of this size) on first use.
// Returns false with the reason when no GL 4.2 compatibility context exists;
// tests then GTEST_SKIP with it. With DEMO_REQUIRE_GL=1 in the environment (the
// test command sets it) a missing context ends the process with exit code 1
// instead, so a machine without GL cannot pass the GL tests by skipping them.
bool ensureContext(std::string* reason = nullptr, int windowWidth = 320, int windowHeight = 180);

// Text of string-table entry i (name it by its generated constant,
// shaders/string_table_names.h).
std::string entry(int index);

// Texts of the given string-table entries, in order.
std::vector<std::string> entries(const std::vector<int>& indexes);

// The texts of program `program` in slot order, as the program table lists
// them, up to and including the first slot holding string-table entry
// `through` (all of them when -1), or up to but not including `before`.
std::vector<std::string> programTexts(int program, int through = -1);
std::vector<std::string> programTextsBefore(int program, int before);

struct Program {
  unsigned handle = 0;
  bool linked = false;
  std::string log;  // driver log when the link failed
};

// Builds one separable fragment program from texts concatenated in order.
Program compileProgram(const std::vector<std::string>& texts);

struct Target {
  unsigned framebuffer = 0;
  unsigned textures[3] = {};
  int width = 0;
  int height = 0;
  int outputs = 1;
};

// A framebuffer with `outputs` RGBA32F textures (linear filtering, clamped).
Target makeTarget(int width, int height, int outputs = 1);

// An RGBA32F texture from `rgba` (bottom row first, 4 floats per texel).
unsigned makeTexture(int width, int height, const std::vector<float>& rgba, bool repeat = false);

// Draws one rectangle over the target with `program`, binding inputs[k] to
// unit k and uImages[k], and setting uResolution to the target size. Other
// uniforms are set by the caller (gl.UseProgram is current on return).
void draw(const Program& program, const Target& target, const std::vector<unsigned>& inputs = {});

// Sets a float uniform vector (1..4 components) of the program; no-op if absent.
void setUniform(const Program& program, const char* name, std::vector<float> values);

// Reads one output as RGBA floats, bottom row first.
std::vector<float> readTarget(const Target& target, int output = 0);

// RGBA of pixel (x, y) (y from the bottom) in a read-back image.
inline const float* pixel(const std::vector<float>& image, const Target& target, int x, int y) {
  return &image[(static_cast<size_t>(y) * target.width + x) * 4];
}

// Runs glslangValidator on a fragment source; false with its output on error.
bool glslangCheck(const std::string& source, std::string* log);

// The player after the whole headless start-up (programs, render targets,
// the precalculation run of section 0) at 320x180, built once per process.
player::PlayerState& startedPlayer();

}  // namespace testgl
