// Depth-edge outlines: black on a depth step, fading out between 40 and 50 %
// of FAR, nothing on flat depth (borders included), distance kept; and the
// plain-copy overlay, which must hand on every channel exactly.
#include "tests/post/post_gl.h"

namespace posttest {
namespace {

constexpr int kEdges = player::kEdgeDetectionProgram, kCopyOverlay = player::kGooSeaOverlayProgram;

struct StepCase {
  float leftDepth, rightDepth;  // parametric depth on each side of the step at x = 8
  float leftNext, rightNext;    // expected brightness of the two columns at the step
};

TEST(DepthEdges, OutlineOnADepthStepVanishesWithDistance) {
  REQUIRE_GL();
  const testgl::Program edges = linkedPost(kEdges);
  const Image colour = makeImage(16, 8, [](int x, int y) { return Rgba{1.0f, 1.0f, 1.0f, 30.0f + x + y}; });
  const StepCase cases[] = {
      {0.10f, 0.20f, 0.0f, 0.0f},  // near: full black on both sides
      {0.45f, 0.55f, 0.5f, 1.0f},  // half-way fade on the left, none beyond 50 %
      {0.50f, 0.70f, 1.0f, 1.0f},  // beyond 50 % of FAR: no outline
      {0.30f, 0.30f, 1.0f, 1.0f},  // no step
  };
  for (const StepCase& c : cases) {
    const Image depth = makeImage(16, 8, [&](int x, int) {
      return Rgba{0.0f, 1.0f, 0.0f, x < 8 ? c.leftDepth : c.rightDepth};
    });
    const Image out = run(edges, 16, 8, {upload(colour), upload(depth)});
    const std::string where = "depths " + std::to_string(c.leftDepth) + "/" + std::to_string(c.rightDepth);
    for (int y = 0; y < 8; ++y) {
      EXPECT_NEAR(out.at(7, y)[0], c.leftNext, 1e-4f) << where << " " << at(7, y);
      EXPECT_NEAR(out.at(8, y)[2], c.rightNext, 1e-4f) << where << " " << at(8, y);
      for (int x : {0, 1, 5, 10, 15}) EXPECT_FLOAT_EQ(out.at(x, y)[1], 1.0f) << where << " " << at(x, y);
      for (int x = 0; x < 16; ++x) EXPECT_FLOAT_EQ(out.at(x, y)[3], colour.at(x, y)[3]) << where << " " << at(x, y);
    }
  }
}

TEST(CopyOverlay, PassesEveryChannelExactly) {
  REQUIRE_GL();
  const Image in = makeImage(9, 7, [](int x, int y) {
    return Rgba{0.1f * x, -0.5f * y, 7.0f * (x ^ y), 3.0f + x * y};
  });
  const unsigned unused = upload(makeImage(1, 1, [](int, int) { return Rgba{1, 1, 1, 1}; }));
  expectImageNear(run(linkedPost(kCopyOverlay), 9, 7, {upload(in), unused, unused, unused}), in, 0.0f, "copy");
}

}  // namespace
}  // namespace posttest
