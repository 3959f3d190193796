// Noise library on the driver: value noise at and between lattice points,
// the tiling forms really wrapping, the fractal sums' normalisation, and the
// cellular noise measuring squared distance to the feature points.
#include <gtest/gtest.h>

#include "tests/shader_base/probe.h"

namespace {

// Each probe returns (largest error, 0, 0, 0) over its inputs; bodies use `fail`.
float worstCase(const std::string& loopBody, int count = 1) {
  const std::string body = "vec4 probe(int i) {\n  float fail = 0.0;\n" + loopBody + "  return vec4(fail);\n}\n";
  const auto r = shbase::runProbe(shbase::baseTexts(), body, count);
  EXPECT_EQ(r.size(), static_cast<size_t>(count));
  float worst = 0.0f;
  for (const auto& v : r) worst = std::max(worst, v[0]);
  return worst;
}

}  // namespace

TEST(ValueNoise, LatticeValuesAreTheCellHash) {
  SHBASE_REQUIRE_GL();
  EXPECT_EQ(worstCase(R"(
  for (int k = -20; k < 20; ++k) {
    float c = float(k);
    fail = max(fail, abs(snoise(c) - h1(c)));
    fail = max(fail, abs(snoise(vec2(c, 3.0 - c)) - h1(vec2(c, 3.0 - c))));
    fail = max(fail, abs(snoise(vec3(c, 2.0, -c)) - h1(vec3(c, 2.0, -c))));
    fail = max(fail, abs(lnoise(vec3(c, 2.0, -c)) - h1(vec3(c, 2.0, -c))));
  }
)"),
            0.0f);
}

TEST(ValueNoise, SmoothWeightBetweenLatticePointsAndLinearForLnoise) {
  SHBASE_REQUIRE_GL();
  // At a quarter cell the smooth weight is 0.25^2 * 2.5 = 0.15625; the linear one 0.25.
  EXPECT_LT(worstCase(R"(
  for (int k = -10; k < 10; ++k) {
    float c = float(k);
    fail = max(fail, abs(snoise(c + 0.25) - mix(h1(c), h1(c + 1.0), 0.15625)));
    fail = max(fail, abs(lnoise(c + 0.25) - mix(h1(c), h1(c + 1.0), 0.25)));
    vec2 p = vec2(c, 5.0);
    float x0 = mix(h1(p), h1(p + vec2(1, 0)), 0.15625), x1 = mix(h1(p + vec2(0, 1)), h1(p + vec2(1, 1)), 0.15625);
    fail = max(fail, abs(snoise(p + vec2(0.25, 0.5)) - mix(x0, x1, 0.5)));
  }
)"),
            2e-6f);
}

TEST(ValueNoise, TilingFormsWrapWithPeriodOne) {
  SHBASE_REQUIRE_GL();
  // v is in units of the tile: s cells per unit, so v and v + 1 look the same.
  EXPECT_LT(worstCase(R"(
  for (int k = 0; k < 50; ++k) {
    float x = float(k) * 0.0371;
    vec2 p = vec2(x, 0.3 + x * 0.5);
    vec3 q = vec3(p, 0.7 - x);
    fail = max(fail, abs(snoise(x, 5.0) - snoise(x + 1.0, 5.0)));
    fail = max(fail, abs(snoise(p, vec2(4.0, 6.0)) - snoise(p + vec2(1.0, -1.0), vec2(4.0, 6.0))));
    fail = max(fail, abs(snoise(p, 7.0) - snoise(p, vec2(7.0))));
    fail = max(fail, abs(snoise(q, 3.0) - snoise(q + vec3(1.0, 2.0, -1.0), 3.0)));
    fail = max(fail, abs(perlin(p, 4.0, 5, 2.0, 0.5) - perlin(p + vec2(1.0, 0.0), 4.0, 5, 2.0, 0.5)));
    fail = max(fail, abs(perlin(q, 4.0, 5, 2.0, 0.5) - perlin(q + vec3(0.0, 1.0, 0.0), 4.0, 5, 2.0, 0.5)));
    fail = max(fail, abs(billows(q, 3.0, 3, 2.0, 0.9) - billows(q + vec3(1.0, 0.0, 1.0), 3.0, 3, 2.0, 0.9)));
  }
  // The tiling lattice is hashed as h1(cell mod s + 11.), distinct from the plain one.
  fail = max(fail, abs(snoise(0.5, 4.0) - h1(2.0 + 11.)));
  fail = max(fail, abs(snoise(-0.25, 4.0) - h1(3.0 + 11.)));
)"),
            1e-5f);
}

TEST(FractalSums, NormalisedByTheAmplitudeSum) {
  SHBASE_REQUIRE_GL();
  // With frequency factor 1 every octave repeats the same sample, so the sum
  // divided by the amplitude sum must equal one octave whatever the weights.
  EXPECT_LT(worstCase(R"(
  for (int k = 0; k < 40; ++k) {
    float x = float(k) * 0.173 - 3.0;
    vec2 p = vec2(x, -x * 0.7);
    vec3 q = vec3(p, x * 0.3);
    fail = max(fail, abs(perlin(x, 6, 1.0, 0.7) - snoise(x)));
    fail = max(fail, abs(perlin(p, 3, 1.0, 2.0) - snoise(p)));
    fail = max(fail, abs(perlin(q, 1, 5.0, 0.5) - snoise(q)));
    fail = max(fail, abs(perlin(fract(p), vec2(6.0), 4, 1.0, 0.5) - snoise(fract(p), vec2(6.0))));
    fail = max(fail, abs(billows(q, 4, 1.0, 0.5) - worley(q).x));
  }
)"),
            2e-6f);
  // Many octaves stay within the base range 0..1.
  const auto r = shbase::runProbe(shbase::baseTexts(), R"(
vec4 probe(int i) {
  vec2 p = vec2(i % 64, i / 64) * 0.37;
  return vec4(perlin(p, 8, 2.0, 0.9), perlin(p, 32.0, 8, 2.0, 0.9), perlin(p.x, 8, 2.0, 0.5), 0.0);
})",
                                  4096);
  ASSERT_EQ(r.size(), 4096u);
  float lo = 1, hi = 0, total = 0;
  for (const auto& v : r)
    for (int c = 0; c < 3; ++c) {
      lo = std::min(lo, v[c]);
      hi = std::max(hi, v[c]);
      total += v[c];
    }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_NEAR(total / (3 * 4096), 0.5f, 0.05f);
}

TEST(CellularNoise, SquaredDistanceToTheNearestFeaturePoint) {
  SHBASE_REQUIRE_GL();
  // Near its own feature point (cell + h(cell)) the result is the squared
  // offset; the tiling forms hash the wrapped cell.
  EXPECT_LT(worstCase(R"(
  for (int k = 0; k < 30; ++k) {
    vec2 c2 = vec2(k % 6, k / 6);
    vec3 c3 = vec3(c2, float(k % 4));
    vec2 o2 = vec2(0.01, -0.02);
    vec3 o3 = vec3(0.01, -0.02, 0.015);
    fail = max(fail, abs(worley(c2 + h2(c2) + o2).x - dot(o2, o2)));
    fail = max(fail, abs(worley(c3 + h3(c3) + o3).x - dot(o3, o3)));
    fail = max(fail, abs(worley(float(k) + h1(float(k)) + 0.03).x - 0.0009));
    // Period 8 cells: v = (cell + h(cell)) / 8 lands on the wrapped cell's point.
    vec2 w2 = mod(c2, 8.0);
    fail = max(fail, abs(worley((c2 + h2(w2) + o2) / 8.0, 8.0).x - dot(o2, o2)));
  }
)"),
            2e-5f);
}
