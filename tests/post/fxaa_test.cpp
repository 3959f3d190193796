// Anti-aliasing: flat images pass unchanged, a hard diagonal is softened, the
// distance in alpha comes along, and equal gradients pick the upper side.
#include <cmath>

#include "tests/post/post_gl.h"

namespace posttest {
namespace {

constexpr int kFxaa = player::kAntiAliasingProgram;

TEST(Fxaa, FlatImagePassesUnchangedWithItsAlpha) {
  REQUIRE_GL();
  const Image in = makeImage(16, 16, [](int x, int y) { return Rgba{0.4f, 0.7f, 0.2f, 1.0f + x + 16.0f * y}; });
  expectImageNear(run(linkedPost(kFxaa), 16, 16, {upload(in)}), in, 1e-6f, "flat");
}

TEST(Fxaa, HardDiagonalEdgeIsSoftenedAndFarPixelsKept) {
  REQUIRE_GL();
  const int n = 32;
  const Image in = makeImage(n, n, [](int x, int y) {
    const float v = x > y ? 1.0f : 0.0f;
    return Rgba{v, v, v, 42.0f};
  });
  const Image out = run(linkedPost(kFxaa), n, n, {upload(in)});
  int softened = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Rgba p = out.at(x, y);
      EXPECT_FLOAT_EQ(p[3], 42.0f) << at(x, y);
      if (std::abs(x - y) > 2) expectNear(p, in.at(x, y), 1e-6f, at(x, y));
      if (p[0] > 0.05f && p[0] < 0.95f) ++softened;
    }
  // Both pixels of every step of the staircase get an intermediate value.
  EXPECT_GE(softened, n);
}

// A one-pixel white line between a dark red row above and a dark blue row
// below of exactly equal luma: the tie sends the sample upwards, by the
// sub-pixel amount (3 - 2c)c^2 squared x .75 with c = 2/3 for this pattern.
TEST(Fxaa, EqualGradientsShiftTowardsThePositiveSide) {
  REQUIRE_GL();
  const Rgba above{0.114f, 0.0f, 0.0f, 5.0f}, below{0.0f, 0.0f, 0.299f, 5.0f}, line{1.0f, 1.0f, 1.0f, 5.0f};
  const Image in = makeImage(16, 9, [&](int, int y) { return y == 4 ? line : y > 4 ? above : below; });
  const Image out = run(linkedPost(kFxaa), 16, 9, {upload(in)});
  const float c = 2.0f / 3.0f, f = (3.0f - 2.0f * c) * c * c, offset = f * f * 0.75f;
  for (int x = 4; x < 12; ++x) {
    Rgba expected;
    for (int k = 0; k < 4; ++k) expected[k] = line[k] + (above[k] - line[k]) * offset;
    expectNear(out.at(x, 4), expected, 0.01f, at(x, 4));
  }
}

}  // namespace
}  // namespace posttest
