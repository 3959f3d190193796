/*
 * Evaluates small shader probes and reads their output back as floats, and counts shapes and holes
 * in a thresholded image. The two halves meet in the caller: RGBA floats go through insideMask,
 * and both counters then flood-fill the mask with the shared regions helper. The texture, target
 * and draw calls need a current GL context, which probeProgram ensures, so it has to come before
 * probePoints.
 */
#include "tests/sheets/sheet_probe.h"

#include <gtest/gtest.h>

#include <functional>

namespace sheets_test {

testgl::Program probeProgram(const std::vector<int>& entries, const std::string& main) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) {
    ADD_FAILURE() << "no GL context: " << reason;
    return {};
  }
  std::vector<std::string> texts;
  for (int e : entries) texts.push_back(testgl::entry(e));
  texts.push_back(main);
  testgl::Program program = testgl::compileProgram(texts);
  EXPECT_TRUE(program.linked) << program.log;
  return program;
}

unsigned pointTexture(const std::vector<std::array<float, 3>>& points) {
  std::vector<float> rgba;
  for (const auto& p : points) rgba.insert(rgba.end(), {p[0], p[1], p[2], 0.0f});
  return testgl::makeTexture(static_cast<int>(points.size()), 1, rgba);
}

std::vector<float> probePoints(const testgl::Program& program, const std::vector<std::array<float, 3>>& points,
                               int width, int output, const std::vector<unsigned>& extra) {
  std::vector<std::array<float, 3>> padded = points;
  // Spare columns repeat the last point, so points must not be empty and should not outnumber
  // width. With 3 points and width 8, texels 3 to 7 copy point 2, and the final resize keeps 12
  // floats.
  padded.resize(static_cast<size_t>(width), points.back());
  std::vector<unsigned> inputs = {pointTexture(padded)};
  inputs.insert(inputs.end(), extra.begin(), extra.end());
  const testgl::Target target = testgl::makeTarget(width, 1, 2);
  testgl::draw(program, target, inputs);
  std::vector<float> result = testgl::readTarget(target, output);
  result.resize(points.size() * 4);
  return result;
}

Mask insideMask(const std::vector<float>& rgba, int width, int height) {
  Mask mask{width, height, std::vector<bool>(static_cast<size_t>(width) * height)};
  // The comparison is strict, so a pixel at exactly 0 is outside.
  for (size_t i = 0; i < mask.set.size(); ++i) mask.set[i] = rgba[i * 4] < 0.0f;
  return mask;
}

namespace {

// Labels the 4-connected regions of pixels equal to `value`; calls `region`
// with whether each region touches the border.
void regions(const Mask& mask, bool value, const std::function<void(bool touchesBorder)>& region) {
  std::vector<bool> seen(mask.set.size());
  std::vector<int> stack;
  for (int start = 0; start < mask.width * mask.height; ++start) {
    if (seen[start] || mask.set[start] != value) continue;
    bool border = false;
    stack.push_back(start);
    // Marking on push, not on pop, keeps a pixel with several neighbours in the region from
    // entering the stack twice.
    seen[start] = true;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % mask.width, y = i / mask.width;
      border = border || x == 0 || y == 0 || x == mask.width - 1 || y == mask.height - 1;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        // Must precede the index: x = -1 would otherwise alias the last pixel of the previous row.
        if (n[0] < 0 || n[1] < 0 || n[0] >= mask.width || n[1] >= mask.height) continue;
        const int j = n[1] * mask.width + n[0];
        if (seen[j] || mask.set[j] != value) continue;
        seen[j] = true;
        stack.push_back(j);
      }
    }
    region(border);
  }
}

}  // namespace

int countShapes(const Mask& mask) {
  int n = 0;
  regions(mask, true, [&](bool) { ++n; });
  return n;
}

int countHoles(const Mask& mask) {
  int n = 0;
  // A clear region that reaches the border is background; a closed ring gives one shape and one
  // hole.
  regions(mask, false, [&](bool touchesBorder) { n += touchesBorder ? 0 : 1; });
  return n;
}

}  // namespace sheets_test
