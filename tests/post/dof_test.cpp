// Depth of field: the circle of confusion, the spread of a far bright row,
// nearer taps re-sampled with their own circle, the two diagonals combined
// by minimum, and the clamp at 0.
#include <algorithm>

#include "shaders/string_table_names.h"
#include "tests/post/post_gl.h"

namespace posttest {
namespace {

constexpr int kDofVertical = player::kDofVerticalProgram, kDofDiagonals = player::kDofDiagonalsProgram;

struct CocCase {
  float sharpDist, sharpRange, falloff, maxBlur;
  float z, coc;  // distance in alpha, expected circle of confusion in pixels
};

TEST(DepthOfField, CircleOfConfusion) {
  REQUIRE_GL();
  const testgl::Program probe = linkedTexts({testgl::entry(shaders::kTextDofHead), R"(
void main()
{
    outColor0 = vec4(DofCoC(texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0).a));
}
)"});
  const CocCase cases[] = {
      {5, 0, 20, 16, 5, 0},    {5, 0, 20, 16, 15, 8},   {5, 0, 20, 16, 0, 4},  {5, 0, 20, 16, 25, 16},
      {5, 0, 20, 16, 100, 16}, {5, 2, 20, 16, 6.5f, 0}, {5, 2, 20, 16, 17, 8}, {10, 0, 10, 8, 5, 4},
  };
  for (const CocCase& c : cases) {
    testgl::setUniform(probe, "uSharpDist", {c.sharpDist});
    testgl::setUniform(probe, "uSharpRange", {c.sharpRange});
    testgl::setUniform(probe, "uBlurFalloff", {c.falloff});
    testgl::setUniform(probe, "uMaxBlur", {c.maxBlur});
    const Image out = run(probe, 1, 1, {upload(makeImage(1, 1, [&](int, int) { return Rgba{0, 0, 0, c.z}; }))});
    EXPECT_NEAR(out.at(0, 0)[0], c.coc, 1e-4f) << "z " << c.z << " sharp " << c.sharpDist << "+-" << c.sharpRange
                                               << " falloff " << c.falloff << " max " << c.maxBlur;
  }
}

// Column image, 4 wide: a bright row at y = 32 on black, all at distance z.
Image brightRow(float z) {
  return makeImage(4, 64, [=](int, int y) { return y == 32 ? Rgba{16, 16, 16, z} : Rgba{0, 0, 0, z}; });
}

TEST(DepthOfField, FarRowSpreadsOverItsCircleAlongTheVertical) {
  REQUIRE_GL();
  const testgl::Program dof = linkedPost(kDofVertical);  // defaults: sharp at 5, full 16 px blur from 25
  const Image out = run(dof, 4, 64, {upload(brightRow(100.0f))});
  float spread = 0.0f;
  for (int y = 0; y < 64; ++y) {
    EXPECT_FLOAT_EQ(out.at(1, y)[3], 100.0f) << at(1, y);
    // Taps reach 16 x 0.533 pixels each way, plus one pixel of filtering.
    if (std::abs(y - 32) >= 10) {
      EXPECT_EQ(out.at(1, y)[0], 0.0f) << at(1, y);
    }
    spread += out.at(1, y)[0];
  }
  EXPECT_LT(out.at(1, 32)[0], 4.0f);
  EXPECT_GT(spread, 8.0f);

  const Image sharp = run(dof, 4, 64, {upload(brightRow(5.0f))});
  for (int y = 0; y < 64; ++y) EXPECT_NEAR(sharp.at(1, y)[0], y == 32 ? 16.0f : 0.0f, 1e-5f) << at(1, y);
}

// Blue background at distance 100 below row 40, red above it at distance
// `redZ`. Seen from row 36 (circle 16 px), taps into the red part that lie
// in front are re-sampled with the red part's circle (0 at distance 5),
// which lands them back near the centre; taps behind are used as they are.
TEST(DepthOfField, NearerTapsAreResampledWithTheirOwnCircle) {
  REQUIRE_GL();
  const testgl::Program dof = linkedPost(kDofVertical);
  auto redFromRow40 = [](float redZ) {
    return makeImage(8, 64, [=](int, int y) { return y >= 40 ? Rgba{1, 0, 0, redZ} : Rgba{0, 0, 1, 100}; });
  };
  const Image inFront = run(dof, 8, 64, {upload(redFromRow40(5.0f))});
  const Image behind = run(dof, 8, 64, {upload(redFromRow40(200.0f))});
  EXPECT_GT(behind.at(3, 36)[0], 0.2f);
  EXPECT_LT(inFront.at(3, 36)[0], 0.5f * behind.at(3, 36)[0]);
  // The in-focus red part itself stays sharp right at its edge.
  expectNear(inFront.at(3, 41), {1, 0, 0, 5}, 1e-5f, at(3, 41));
}

TEST(DepthOfField, DiagonalPassKeepsOnlyWhereBothDirectionsReach) {
  REQUIRE_GL();
  const Image in = makeImage(33, 33, [](int x, int y) {
    return x == 16 && y == 16 ? Rgba{16, 16, 16, 100} : Rgba{0, 0, 0, 100};
  });
  const Image out = run(linkedPost(kDofDiagonals), 33, 33, {upload(in)});
  EXPECT_GT(out.at(16, 16)[0], 0.0f);
  // About 5 px along +30 and +150 degrees: on one blur line only.
  EXPECT_EQ(out.at(20, 18)[0], 0.0f);
  EXPECT_EQ(out.at(12, 18)[0], 0.0f);
  EXPECT_FLOAT_EQ(out.at(20, 18)[3], 100.0f);
}

TEST(DepthOfField, OutputIsClampedAtZero) {
  REQUIRE_GL();
  const Image in = makeImage(8, 8, [](int x, int) { return Rgba{-1.0f, x % 2 ? -2.0f : 3.0f, 0.5f, 60.0f}; });
  for (int program : {kDofVertical, kDofDiagonals}) {
    const Image out = run(linkedPost(program), 8, 8, {upload(in)});
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const Rgba p = out.at(x, y);
        EXPECT_EQ(p[0], 0.0f) << "program " << program << " " << at(x, y);
        EXPECT_GE(p[1], 0.0f) << "program " << program << " " << at(x, y);
        EXPECT_NEAR(p[2], 0.5f, 1e-5f) << "program " << program << " " << at(x, y);
        EXPECT_FLOAT_EQ(p[3], 60.0f) << "program " << program << " " << at(x, y);
      }
  }
}

}  // namespace
}  // namespace posttest
