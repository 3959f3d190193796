// Helpers for the sheet, font and drone tests: a probe program of
// string-table texts plus a test main, point textures, one-shot evaluation,
// and counting connected shapes and holes in a thresholded image.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "harness/gl_harness.h"

namespace sheets_test {

// Compiles the texts of `entries` followed by `main`; fails the test (and
// returns an unlinked program) when the driver rejects it.
testgl::Program probeProgram(const std::vector<int>& entries, const std::string& main);

// An N x 1 texture of points (xyz, w = 0) for probes that texelFetch them.
unsigned pointTexture(const std::vector<std::array<float, 3>>& points);

// Draws `program` over a width x 1 target with the points as uImages[0] (and
// extra inputs after it) and returns output `output`, 4 floats per point.
std::vector<float> probePoints(const testgl::Program& program, const std::vector<std::array<float, 3>>& points,
                               int width, int output = 0, const std::vector<unsigned>& extra = {});

// A binary image, bottom row first.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<bool> set;
  bool at(int x, int y) const { return set[static_cast<size_t>(y) * width + x]; }
};

// Pixels whose red channel is below zero (inside a distance field).
Mask insideMask(const std::vector<float>& rgba, int width, int height);

// 4-connected regions of set pixels.
int countShapes(const Mask& mask);

// 4-connected regions of clear pixels that do not touch the image border.
int countHoles(const Mask& mask);

}  // namespace sheets_test
