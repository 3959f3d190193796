// Reflection upsample, reflection blur and combine on small synthetic images.
#include <algorithm>

#include "tests/post/post_gl.h"

namespace posttest {
namespace {

constexpr int kUpsample = player::kReflectionUpsampleProgram, kBlur = player::kReflectionBlurProgram,
              kCombine = player::kReflectionCombineProgram;

// Traced pixels (both coordinates multiples of 4) hold distinct values; every
// other pixel holds 1000, which any filtered or misplaced fetch would pick up.
Rgba tracedPixel(int x, int y) {
  if (x % 4 || y % 4) return {1000.0f, 1000.0f, 1000.0f, 1000.0f};
  return {float(x), float(y), float(x * y) * 0.01f, 1.0f + x + 10.0f * y};
}

TEST(ReflectionUpsample, BlendsTheFourClampedSamplesWithQuarterPixelWeights) {
  REQUIRE_GL();
  // 18x14: the last columns and rows lie beyond the last traced pixel (16, 12).
  const int w = 18, h = 14;
  const Image in = makeImage(w, h, tracedPixel);
  const Image out = run(linkedPost(kUpsample), w, h, {upload(in)});
  const int limitX = (w - 1) / 4, limitY = (h - 1) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Weight of the right/upper sample: 0.125, 0.375, 0.625, 0.875.
      const float wx = ((x % 4) + 0.5f) / 4.0f, wy = ((y % 4) + 0.5f) / 4.0f;
      const int x0 = std::min(limitX, x / 4) * 4, x1 = std::min(limitX, x / 4 + 1) * 4;
      const int y0 = std::min(limitY, y / 4) * 4, y1 = std::min(limitY, y / 4 + 1) * 4;
      Rgba expected;
      for (int k = 0; k < 4; ++k)
        expected[k] = (1 - wy) * ((1 - wx) * tracedPixel(x0, y0)[k] + wx * tracedPixel(x1, y0)[k]) +
                      wy * ((1 - wx) * tracedPixel(x0, y1)[k] + wx * tracedPixel(x1, y1)[k]);
      expectNear(out.at(x, y), expected, 1e-3f, at(x, y));
    }
  // A traced pixel itself is not reproduced: its own weight is 0.875 per axis.
  EXPECT_NE(out.at(4, 4)[0], 4.0f);
}

TEST(ReflectionUpsample, ConstantInputStaysConstant) {
  REQUIRE_GL();
  const Image in = makeImage(18, 14, [](int x, int y) {
    return x % 4 || y % 4 ? Rgba{1000.0f, 1000.0f, 1000.0f, 1000.0f} : Rgba{0.25f, 0.5f, 0.75f, 2.0f};
  });
  const Image expected = makeImage(18, 14, [](int, int) { return Rgba{0.25f, 0.5f, 0.75f, 2.0f}; });
  expectImageNear(run(linkedPost(kUpsample), 18, 14, {upload(in)}), expected, 1e-5f, "constant");
}

void setBlur(const testgl::Program& program, float dx, float dy, float size) {
  testgl::setUniform(program, "uDirection", {dx, dy});
  testgl::setUniform(program, "uBlurSize", {size});
}

const float kCurve[7] = {0.0205f, 0.0855f, 0.232f, 0.324f, 0.232f, 0.0855f, 0.0205f};

// Both leave the image as it is: weights that sum to 1 on a constant image,
// and a blur factor of 0, which puts all seven taps on the pixel itself.
TEST(ReflectionBlur, ConstantImageAndBlurFactorZeroPassUnchanged) {
  REQUIRE_GL();
  const testgl::Program blur = linkedPost(kBlur);
  const Image constant = makeImage(16, 8, [](int, int) { return Rgba{0.3f, 0.6f, 0.9f, 2.0f}; });
  const Image unblurred = makeImage(16, 8, [](int x, int y) {
    return Rgba{float(x), float(y * y), (x + y) % 3 * 5.0f, 0.0f};
  });
  struct Case {
    const char* name;
    const Image& image;
    float dx, dy;
  };
  for (const Case& c : {Case{"constant, horizontal", constant, 1, 0}, Case{"constant, vertical", constant, 0, 1},
                        Case{"blur factor 0", unblurred, 1, 0}}) {
    setBlur(blur, c.dx, c.dy, 3.0f);
    expectImageNear(run(blur, 16, 8, {upload(c.image)}), c.image, 1e-5f, c.name);
  }
}

// Seven bilinear taps spaced by direction x size x the pixel's own blur
// factor, all four channels weighted alike, so the factor is blurred too.
TEST(ReflectionBlur, TapsFollowDirectionSizeAndPerPixelRadius) {
  REQUIRE_GL();
  const testgl::Program blur = linkedPost(kBlur);
  const int w = 24, h = 16;
  const Image in = makeImage(w, h, [](int x, int y) {
    return Rgba{(x % 5) * 0.5f, (y % 3) * 1.5f, float(x + y), 0.5f + ((x * 7 + y * 3) % 4) * 0.5f};
  });
  struct Case {
    float dx, dy, size;
  };
  for (const Case c : {Case{1, 0, 2}, Case{0, 1, 3}}) {
    setBlur(blur, c.dx, c.dy, c.size);
    const Image out = run(blur, w, h, {upload(in)});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h, radius = in.at(x, y)[3];
        Rgba expected{};
        for (int i = 0; i < 7; ++i) {
          const Rgba tap =
              bilinear(in, u + (i - 3) * c.dx / w * c.size * radius, v + (i - 3) * c.dy / h * c.size * radius);
          for (int k = 0; k < 4; ++k) expected[k] += kCurve[i] * tap[k];
        }
        expectNear(out.at(x, y), expected, 0.02f, at(x, y) + " size " + std::to_string(c.size));
      }
  }
}

TEST(ReflectionCombine, AddsTheReflectionColourAndKeepsTheDistance) {
  REQUIRE_GL();
  const Image scene = makeImage(8, 8, [](int x, int y) { return Rgba{0.1f * x, 0.2f, 0.1f * y, 10.0f + x + y}; });
  const Image refl = makeImage(8, 8, [](int x, int) { return Rgba{1.0f, 0.5f * x, 0.25f, 7.0f}; });
  const Image out = run(linkedPost(kCombine), 8, 8, {upload(scene), upload(refl)});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgba s = scene.at(x, y), r = refl.at(x, y);
      expectNear(out.at(x, y), {s[0] + r[0], s[1] + r[1], s[2] + r[2], s[3]}, 1e-5f, at(x, y));
    }
}

}  // namespace
}  // namespace posttest
