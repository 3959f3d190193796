// Fixtures for the post-chain tests and bench: post programs built with a
// test scene define block, small synthetic images with a CPU bilinear
// reference, and the whole post chain of pass list 0 on a synthetic scene.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "harness/gl_harness.h"
#include "player/player_state.h"

namespace posttest {

using Rgba = std::array<float, 4>;

// Stands in for a list's scene define block, so the post programs see the
// values every list agrees on whatever state the real blocks are in.
extern const char* const kTestDefines;

// The texts of program p with its scene define block replaced by kTestDefines.
std::vector<std::string> programTexts(int program);

// Program p built from programTexts; a head text followed by `main` for
// test-only programs over the standalone texts.
testgl::Program buildPost(int program);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;  // bottom row first
  Rgba at(int x, int y) const;
};

Image makeImage(int width, int height, const std::function<Rgba(int x, int y)>& texel);

// Uploads as a clamped RGBA32F texture with linear filtering.
unsigned upload(const Image& image);

// What texture() returns at uv for a clamped, linearly filtered texture.
Rgba bilinear(const Image& image, float u, float v);

// Draws `program` over a fresh target of the given size and reads output 0.
Image run(const testgl::Program& program, int width, int height, const std::vector<unsigned>& inputs);

// Whole-chain set-up at the current context's window size: builds the post
// programs of pass list 0, creates the render targets, fills the sheets the
// chain reads (noise, lens dirt, scratch vector, map) with small synthetic
// images and draws a synthetic scene into kSceneTarget. Returns false with the
// programs that did not link.
bool prepareChain(player::PlayerState& state, std::string* failures);

// The first and last pass of each step group of the chain after the scene pass.
struct PassGroup {
  const char* name;
  int firstPass;
  int lastPass;
};
extern const PassGroup kChainGroups[];
extern const int kChainGroupCount;

// Runs passes first..last of pass list 0 as a frame at `beats` (section 0).
void runPasses(player::PlayerState& state, int firstPass, int lastPass, float beats);

}  // namespace posttest
