// Bloom and lens dirt: levels weighted as stated, the lens-dirt mix, gamma
// 1/2.2 and the alpha passed through; and the 2x2 downsample.
#include <cmath>

#include "tests/post/post_gl.h"

namespace posttest {
namespace {

constexpr int kBloom = player::kBloomCompositeProgram, kDownsample = player::kDownsampleProgram;

Image flat(float r, float a = 1.0f) {
  return makeImage(4, 4, [=](int, int) { return Rgba{r, r, r, a}; });
}

struct BloomCase {
  float bloom, image, lens;
  float beforeGamma;  // expected colour before the gamma step
};

// Levels 1/2 .. 1/64 hold 1, 2, 4, ..., 32, so a swapped or mis-weighted
// level changes the result: the bloom mix is 18.5 / 2.2, the lens mix 19.24 / 3.2.
TEST(Bloom, LevelsLensDirtAndGamma) {
  REQUIRE_GL();
  const testgl::Program bloom = linkedPost(kBloom);
  std::vector<unsigned> levels;
  for (int l = 0; l < 6; ++l) levels.push_back(upload(flat(float(1 << l), 9.0f)));
  const BloomCase cases[] = {
      {0.0f, 0.5f, 0.0f, 0.5f},  // passes, before gamma
      {0.0f, 3.0f, 0.0f, 3.0f},
      {1.0f, 0.5f, 0.0f, 18.5f / 2.2f},                        // bloom alone
      {0.2f, 0.5f, 0.0f, 0.8f * 0.5f + 0.2f * 18.5f / 2.2f},   // the pass constant
      {0.0f, 0.5f, 1.0f, 0.7f * 0.5f + 0.3f * 19.24f / 3.2f},  // lens dirt x 0.3
      {0.0f, 0.5f, 10.0f, 19.24f / 3.2f},                      // lens weight clamped at 1
  };
  for (const BloomCase& c : cases) {
    testgl::setUniform(bloom, "uBloom", {c.bloom});
    std::vector<unsigned> inputs{upload(flat(c.image, 33.0f))};
    inputs.insert(inputs.end(), levels.begin(), levels.end());
    inputs.push_back(upload(flat(c.lens)));
    const Image out = run(bloom, 4, 4, inputs);
    const float expected = std::pow(c.beforeGamma, 1.0f / 2.2f);
    const std::string where =
        "bloom " + std::to_string(c.bloom) + " image " + std::to_string(c.image) + " lens " + std::to_string(c.lens);
    expectNear(out.at(2, 2), {expected, expected, expected, 33.0f}, 1e-4f * expected + 1e-5f, where);
  }
}

TEST(Downsample, AveragesFourBilinearSamplesAroundTheCentre) {
  REQUIRE_GL();
  const Image big = makeImage(16, 12, [](int x, int y) { return Rgba{float(x), float(y), float((x * y) % 7), 1.0f}; });
  const Image out = run(linkedPost(kDownsample), 8, 6, {upload(big)});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      Rgba expected{};
      for (float dx : {-0.5f, 0.5f})
        for (float dy : {-0.5f, 0.5f}) {
          const Rgba s = bilinear(big, (x + 0.5f + dx) / 8, (y + 0.5f + dy) / 6);
          for (int k = 0; k < 4; ++k) expected[k] += 0.25f * s[k];
        }
      expectNear(out.at(x, y), expected, 0.02f, at(x, y));
    }
}

}  // namespace
}  // namespace posttest
