// Prelude functions evaluated on the driver: the hash kernel and its wrappers,
// remapping, rotation, id merging, colour conversion, the ray helpers and the
// two-dimensional and geometric distance functions.
#include <gtest/gtest.h>

#include <cmath>

#include "shaders/string_table_names.h"
#include "tests/shader_base/probe.h"

using shbase::Vec4;

namespace {

// Hands over the prelude entry by itself, so the probes in these tests are built from no other
// library text.
std::vector<std::string> prelude() { return testgl::entries({shaders::kTextPrelude}); }

}  // namespace

// Probe indices 0 to 2 return one hash each. Index 3 reduces 1000 hashes on the GPU to minimum,
// maximum and mean, because a probe hands back just four floats.
TEST(Hash, KernelMatchesHandWorkedValuesAndStaysInUnitRange) {
  SHBASE_REQUIRE_GL();
  // Worked by hand in double precision; the driver works in single.
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  if (i == 0) return h4(vec4(0.25, 0.5, 0.125, 0.75));
  if (i == 1) return h4(vec4(3.0, -2.0, 1.5, 0.0));
  if (i == 2) return h4(vec4(0.0));
  // 4000 inputs: x = min, y = max, z = mean of all components.
  float lo = 1.0, hi = 0.0, total = 0.0;
  for (int k = 0; k < 1000; ++k) {
    vec4 h = h4(vec4(float(k) * 0.37, float(k) * -1.3, 7.5, float(k)));
    lo = min(lo, vmin(h));
    hi = max(hi, vmax(h));
    total += sum(h);
  }
  return vec4(lo, hi, total / 4000.0, 0.0);
})",
                                  4);
  // This must be an ASSERT: it ends the test on a short result, where an EXPECT would carry on and
  // index past the end of r below.
  ASSERT_EQ(r.size(), 4u);
  // Three rows for four results, as the last result holds statistics. The zero row records that a
  // zero input hashes to zero, so h4 does not scramble that input.
  const Vec4 expected[3] = {
      {0.89856f, 0.60749f, 0.57744f, 0.23761f}, {0.92972f, 0.69411f, 0.16433f, 0.75043f}, {0, 0, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(r[i][c], expected[i][c], 1e-3) << "case " << i << " component " << c;
  // The range is half-open: 0 may occur, as the zero input shows, but 1 may not, hence the strict
  // comparison on the maximum.
  EXPECT_GE(r[3][0], 0.0f);
  EXPECT_LT(r[3][1], 1.0f);
  // For 4000 uniform values the mean has a standard error of about 0.289 / sqrt(4000) = 0.0046, so
  // 0.02 leaves over four of them as margin.
  EXPECT_NEAR(r[3][2], 0.5f, 0.02f);
}

// The swizzles state the widening rule: a float fills all four components, a vec2 becomes xyxy and
// a vec3 becomes xyzx. Equality is exact, since both sides should run the same kernel on the same
// numbers, and GLSL's == on vectors is true only if all components match. The index moves f from
// 0.731 to 7.731 over the eight runs.
TEST(Hash, WrappersWidenTheirArgumentAndTakeLeadingComponents) {
  SHBASE_REQUIRE_GL();
  // Each case returns 1 where the wrapper agrees with h4 of the widened value.
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  float f = 0.731 + float(i);
  vec2 v2 = vec2(f, -2.3);
  vec3 v3 = vec3(f, -2.3, 5.1);
  bool ok = h4(f) == h4(vec4(f)) && h4(v2) == h4(v2.xyxy) && h4(v3) == h4(v3.xyzx) &&
            h3(f) == h4(vec4(f)).xyz && h3(v2) == h4(v2.xyxy).xyz && h3(v3) == h4(v3.xyzx).xyz &&
            h2(f) == h4(vec4(f)).xy && h2(v2) == h4(v2.xyxy).xy && h2(v3) == h4(v3.xyzx).xy &&
            h1(f) == h4(vec4(f)).x && h1(v2) == h4(v2.xyxy).x && h1(v3) == h4(v3.xyzx).x;
  return vec4(ok ? 1.0 : 0.0);
})",
                                  8);
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i][0], 1.0f) << "input " << i;
}

TEST(Utilities, ClampedRemapInBothRangeDirections) {
  SHBASE_REQUIRE_GL();
  struct Case {
    float value, inmin, inmax, outmin, outmax, expected;
  };
  // Inside the range the result is linear: 0.5 lies a quarter of the way from 0 to 2, giving 10 +
  // 0.25 x 10 = 12.5. The same formula serves a reversed input: (0.45 - 0.6) / (0 - 0.6) = 0.25.
  // The last row reverses the output instead and sits exactly on inmax, so it yields outmax, 0.
  const Case cases[] = {
      {-1.0f, 0.0f, 2.0f, 10.0f, 20.0f, 10.0f},
      {0.5f, 0.0f, 2.0f, 10.0f, 20.0f, 12.5f},
      {2.0f, 0.0f, 2.0f, 10.0f, 20.0f, 20.0f},
      {9.0f, 0.0f, 2.0f, 10.0f, 20.0f, 20.0f},
      // Reversed input range: outmin at or above inmin, outmax at or below inmax.
      {0.6f, 0.6f, 0.0f, 0.0f, 1.0f, 0.0f},
      {0.9f, 0.6f, 0.0f, 0.0f, 1.0f, 0.0f},
      {0.0f, 0.6f, 0.0f, 0.0f, 1.0f, 1.0f},
      {-3.0f, 0.6f, 0.0f, 0.0f, 1.0f, 1.0f},
      {0.45f, 0.6f, 0.0f, 0.0f, 1.0f, 0.25f},
      {0.5f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f},
  };
  // The probe source is generated from the table, one branch per row, so a new row needs no shader
  // edit. std::to_string prints six decimals, which keeps a decimal point in each number (2
  // becomes 2.000000) and so makes it a GLSL float literal.
  std::string body = "vec4 probe(int i) {\n";
  // Numbers the branches while the source is built and afterwards holds the row count, which is
  // then used as the probe count.
  int i = 0;
  for (const Case& c : cases)
    body += "  if (i == " + std::to_string(i++) + ") return vec4(clampedremap(" + std::to_string(c.value) + ", " +
            std::to_string(c.inmin) + ", " + std::to_string(c.inmax) + ", " + std::to_string(c.outmin) + ", " +
            std::to_string(c.outmax) + "));\n";
  // Closes the function with a return for indices that match no branch; the indices run here all
  // match one.
  body += "  return vec4(0.0);\n}\n";
  const auto r = shbase::runProbe(prelude(), body, i);
  ASSERT_EQ(r.size(), static_cast<size_t>(i));
  for (int k = 0; k < i; ++k) EXPECT_NEAR(r[k][0], cases[k].expected, 1e-5) << "case " << k;
}

// pR changes its vector in place, so c is copied from b before either is turned. That way pR and
// pR45 start from the same vector and their results can be compared in one probe, b in the first
// two components and c in the last two.
TEST(Utilities, RotationTurnsXTowardsMinusYAndPR45IsAQuarterOfIt) {
  SHBASE_REQUIRE_GL();
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  vec2 a = vec2(1.0, 0.0);
  pR(a, PI / 2.0);
  vec2 b = vec2(0.3, -1.7);
  vec2 c = b;
  pR(b, PI / 4.0);
  pR45(c);
  if (i == 0) return vec4(a, 0.0, 0.0);
  return vec4(b, c);
})",
                                  2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0][0], 0.0f, 1e-6);
  EXPECT_NEAR(r[0][1], -1.0f, 1e-6);
  EXPECT_NEAR(r[1][0], r[1][2], 1e-5);
  EXPECT_NEAR(r[1][1], r[1][3], 1e-5);
}

// Each case starts from distance 1 and id 7 and offers id 8. MERGE takes the smaller distance and
// INTERSECT the larger, and the id changes only on a strict win. The MAT_ONLY forms update the id
// but leave the distance at 1, while the two-argument forms update the distance and leave the id
// at 7.
TEST(Utilities, MergeAndIntersectKeepTheEarlierIdOnTies) {
  SHBASE_REQUIRE_GL();
  // Each case: (resulting distance, resulting id).
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  float d = 1.0;
  vec4 m = vec4(7.0);
  if (i == 0) MERGE(d, 0.5, m, vec4(8.0));
  if (i == 1) MERGE(d, 1.0, m, vec4(8.0));
  if (i == 2) MERGE(d, 2.0, m, vec4(8.0));
  if (i == 3) MERGE_MAT_ONLY(d, 0.5, m, vec4(8.0));
  if (i == 4) INTERSECT(d, 2.0, m, vec4(8.0));
  if (i == 5) INTERSECT(d, 1.0, m, vec4(8.0));
  if (i == 6) INTERSECT_MAT_ONLY(d, 2.0, m, vec4(8.0));
  if (i == 7) MERGE(d, 0.25);
  if (i == 8) INTERSECT(d, 0.25);
  return vec4(d, m.w, 0.0, 0.0);
})",
                                  9);
  const float expected[9][2] = {{0.5f, 8}, {1, 7}, {1, 7}, {1, 8}, {2, 8}, {1, 7}, {1, 8}, {0.25f, 7}, {1, 7}};
  ASSERT_EQ(r.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    // Exact comparison is fine because the distances and ids used here, such as 0.25 and 7, are
    // represented exactly in a float.
    EXPECT_EQ(r[i][0], expected[i][0]) << "case " << i;
    EXPECT_EQ(r[i][1], expected[i][1]) << "case " << i;
  }
}

// RGB divides by 255 without clamping, so 280 stays above 1. MixMaterial does clamp its weight:
// unclamped, -0.5 would give an additive of 1 - 0.5 x 2 = 0 and 1.5 would give 4, where 1 and 3
// are expected.
TEST(Utilities, RgbMacroAndMaterialMixing) {
  SHBASE_REQUIRE_GL();
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  Material a = Material(vec3(0.0), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, vec3(1.0));
  Material b = Material(vec3(1.0), 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, vec3(3.0));
  if (i == 0) return vec4(RGB(255, 51, 280), 0.0);
  Material m = MixMaterial(a, b, i == 1 ? -0.5 : (i == 2 ? 0.25 : 1.5));
  return vec4(m.albedo.x, m.metallicity, m.blur, m.additive.x);
})",
                                  4);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_FLOAT_EQ(r[0][0], 1.0f);
  EXPECT_FLOAT_EQ(r[0][1], 0.2f);
  EXPECT_FLOAT_EQ(r[0][2], 280.0f / 255.0f);
  const Vec4 expected[3] = {{0, 0, 0, 1}, {0.25f, 0.25f, 0.25f, 1.5f}, {1, 1, 1, 3}};
  // Result 0 belongs to the RGB case, so the material rows are read one place further on.
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(r[i + 1][c], expected[i][c], 1e-6) << "weight case " << i;
}

// Hue runs from 0 to 1, so a third is green. Greys are the special case: rgb2hsv must give hue 0
// and saturation 0, and hsv2rgb must ignore the hue when the saturation is 0. The grid loop splits
// k into three 4-bit digits, for example k = 291 gives (3, 2, 1) / 15, and so covers black, white
// and the greys too.
TEST(Colour, HsvConversionsRoundTripAndHitKnownColours) {
  SHBASE_REQUIRE_GL();
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  if (i == 0) return vec4(rgb2hsv(1.0, 0.0, 0.0), 0.0);
  if (i == 1) return vec4(rgb2hsv(vec3(0.5)), 0.0);
  if (i == 2) return vec4(hsv2rgb(1.0 / 3.0, 1.0, 1.0), 0.0);
  if (i == 3) return vec4(hsv2rgb(vec3(0.7, 0.0, 0.4)), 0.0);
  // Largest round-trip error over a 16^3 grid of colours.
  float worst = 0.0;
  for (int k = 0; k < 4096; ++k) {
    vec3 c = vec3(k & 15, (k >> 4) & 15, k >> 8) / 15.0;
    worst = max(worst, vmax(abs(hsv2rgb(rgb2hsv(c)) - c)));
  }
  return vec4(worst);
})",
                                  5);
  ASSERT_EQ(r.size(), 5u);
  const Vec4 expected[4] = {{0, 1, 1, 0}, {0, 0, 0.5f, 0}, {0, 1, 0, 0}, {0.4f, 0.4f, 0.4f, 0}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[i][c], expected[i][c], 1e-5) << "case " << i << " component " << c;
  EXPECT_LT(r[4][0], 1e-5);
}

// Offsets are fractions of the target size, so half a pixel is 0.5 / 3 across but 0.5 upwards on
// this one-row target. Packing Jitter(i) with Jitter(i + 1) checks both parities in each pixel.
TEST(Rays, JitterAlternatesBetweenHalfPixelUpAndRight) {
  SHBASE_REQUIRE_GL();
  // The probe target is 3 x 1 pixels.
  const auto r = shbase::runProbe(prelude(), "vec4 probe(int i) { return vec4(Jitter(i), Jitter(i + 1)); }", 3);
  ASSERT_EQ(r.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const bool even = i % 2 == 0;
    EXPECT_FLOAT_EQ(r[i][0], even ? 0.0f : 0.5f / 3.0f);
    EXPECT_FLOAT_EQ(r[i][1], even ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(r[i][2], even ? 0.5f / 3.0f : 0.0f);
    EXPECT_FLOAT_EQ(r[i][3], even ? 0.0f : 0.5f);
  }
}

TEST(Rays, ScreenRayFollowsTheCameraAndPimpRayZoomsThroughTheCentralSphere) {
  SHBASE_REQUIRE_GL();
  // A camera at (1, 2, -10) looking along +x; 8 x 1 pixels.
  const shbase::Camera camera = shbase::lookAlong({1, 2, -10}, {1, 0, 0}, {0, 1, 0}, 60.0f, 8.0f);
  // One probe has room for the direction and a single origin component; z is the one sent back.
  const auto plain =
      shbase::runProbe(prelude(), "vec4 probe(int i) { Ray r = ScreenRay(); return vec4(r.direction, r.origin.z); }", 8,
                       [&](const testgl::Program& p) { shbase::setCamera(p, camera); });
  ASSERT_EQ(plain.size(), 8u);
  for (int x = 0; x < 8; ++x) {
    const shbase::CpuRay expected = shbase::pixelRay(camera, x, 0, 8, 1);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(plain[x][c], expected.direction[c], 1e-5) << "pixel " << x;
    EXPECT_FLOAT_EQ(plain[x][3], -10.0f);
  }

  // Looking at the origin from z = -10: a central sphere of radius 2 catches
  // the middle pixels, which are rebuilt and moved back 2 units.
  const shbase::Camera front = shbase::lookAlong({0, 0, -10}, {0, 0, 1}, {0, 1, 0}, 10.0f, 8.0f);
  // PimpRay rewrites the ray it is given, so a copy is kept to measure the shift. The probe
  // returns the changed flag, the shift projected on the new direction, and the length of the
  // shift.
  const char* body = R"(
uniform float uTestSize;
vec4 probe(int i) {
  Ray r = ScreenRay();
  Ray before = r;
  bool changed = PimpRay(r);
  return vec4(changed ? 1.0 : 0.0, dot(r.origin - before.origin, r.direction), length(r.origin - before.origin), 0.0);
})";
  // Radius 0 switches the sphere off: no pixel may then report a change, not even the middle ones.
  for (float radius : {0.0f, 2.0f}) {
    const auto r = shbase::runProbe(prelude(), body, 8, [&](const testgl::Program& p) {
      shbase::setCamera(p, front);
      testgl::setUniform(p, "uCenterSize", {radius});
    });
    ASSERT_EQ(r.size(), 8u);
    for (int x = 0; x < 8; ++x) {
      // The view axis falls between pixels 3 and 4 of the eight, so these two rays pass closest to
      // the origin.
      const bool inside = radius > 0 && (x == 3 || x == 4);
      EXPECT_EQ(r[x][0], inside ? 1.0f : 0.0f) << "radius " << radius << " pixel " << x;
      if (inside) {
        // A projection of -2 together with a length of 2 means the origin moved straight back
        // along the ray; the length alone would also accept a sideways shift.
        EXPECT_NEAR(r[x][1], -2.0f, 1e-4);
        EXPECT_NEAR(r[x][2], 2.0f, 1e-4);
      }
    }
  }
}

TEST(Distances2D, CutRingAndCutLineRemoveTheMiddleOfEachPeriod) {
  SHBASE_REQUIRE_GL();
  // Ring radius 1, half-width 0.1, 3 cuts, duty 0.5: the +y point lies in the
  // middle of a cut (0.5 / 1.2 outside), +x on a cut edge, 60 degrees from +y
  // in the middle of a dash. Line at y = 0, half-width 0.1, 2 cuts, duty 0.5.
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  if (i == 0) return vec4(DistanceToCutRing(vec2(0.0, 1.0), 1.0, 0.1, 3.0, 0.5, 0.0));
  if (i == 1) return vec4(DistanceToCutRing(vec2(1.0, 0.0), 1.0, 0.1, 3.0, 0.5, 0.0));
  if (i == 2) return vec4(DistanceToCutRing(vec2(sin(PI / 3.0), cos(PI / 3.0)), 1.0, 0.1, 3.0, 0.5, 0.0));
  if (i == 3) return vec4(DistanceToCutRing(vec2(0.0, 1.3), 1.0, 0.1, 3.0, -100.0, 0.0));
  if (i == 4) return vec4(DistanceToCutRing(vec2(0.0), 1.0, 0.1, 3.0, 0.5, 0.0));
  if (i == 5) return vec4(DistanceToCutLine(vec2(0.25, 0.0), 0.0, 0.1, 2.0, 0.5, 0.0));
  if (i == 6) return vec4(DistanceToCutLine(vec2(0.125, 0.0), 0.0, 0.1, 2.0, 0.5, 0.0));
  if (i == 7) return vec4(DistanceToCutLine(vec2(0.0, 0.05), 0.0, 0.1, 2.0, 0.5, 0.0));
  return vec4(DistanceToCutLine(vec2(0.5, 0.3), 0.0, 0.1, 2.0, 0.5, 0.25));
})",
                                  9);
  // Away from a cut the plain band distance remains: -0.1 in the middle of a dash, 0.9 = |0 - 1| -
  // 0.1 at the ring's centre. The duty of -100 leaves no cut at the tested point, so 1.3 gives 0.3
  // - 0.1 = 0.2. In the last case the offset of 0.25 brings x = 0.5 to the middle of a cut, and
  // the cut's 0.625 outweighs the 0.2 from the line's own width.
  const float expected[9] = {0.5f / 1.2f, 0.0f, -0.1f, 0.2f, 0.9f, 0.625f, 0.0f, -0.05f, 0.625f};
  ASSERT_EQ(r.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i][0], expected[i], 1e-4) << "case " << i;
}

// The probe turns its point by -0.7854 (an eighth of a turn) beforehand to cancel the rotation
// inside ManhattanVoronoi. This matters because an L1 distance, unlike an L2 one, changes when the
// offset is rotated.
TEST(Distances2D, ManhattanVoronoiMeasuresL1ToTheNearestOf32Points) {
  SHBASE_REQUIRE_GL();
  // Probe point i sits at (0.003, -0.002) from feature point i in the rotated
  // frame, so its L1 distance is 0.005 (its L2 distance would be 0.0036).
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  vec2 uv = h2(float(i)) + vec2(0.003, -0.002);
  pR(uv, -0.7854);
  return vec4(ManhattanVoronoi(uv), 0.0, 0.0);
})",
                                  32);
  ASSERT_EQ(r.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_NEAR(r[i][0], 0.005f, 2e-5) << "point " << i;
    // The second output identifies the nearest point as its index times a fixed factor, for
    // example 66.162 for point 2. The looser tolerance suits values up to about 1025, where
    // neighbouring floats are some 0.0001 apart.
    EXPECT_NEAR(r[i][1], i * 33.081f, 1e-3) << "point " << i;
  }
}

TEST(Distances2D, SegmentCapsuleAndTriangle) {
  SHBASE_REQUIRE_GL();
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  if (i == 0) return vec4(fLineSegment2(vec2(3.0, 4.0), vec2(0.0), vec2(1.0, 0.0)));  // past the end
  if (i == 1) return vec4(fLineSegment2(vec2(0.5, -2.0), vec2(0.0), vec2(1.0, 0.0)));
  if (i == 2) return vec4(fCapsule2(vec2(0.5, -2.0), vec2(0.0), vec2(1.0, 0.0), 0.5));
  if (i == 3) return vec4(fCapsule2(vec2(0.0, 3.0), 0.5, 1.0));  // beyond the cap
  if (i == 4) return vec4(fCapsule2(vec2(2.0, 0.5), 0.5, 1.0));  // beside the straight part
  return vec4(fTriangle2D(vec2(0.0, 1.0), 1.0));                 // above the top edge
})",
                                  6);
  // Past the end, the nearest point is (1, 0), leaving an offset of (2, 4). The capsule given by
  // two end points subtracts its radius: 2 - 0.5. The upright form takes radius, then half-length:
  // 3 - 1 - 0.5 beyond the cap and 2 - 0.5 beside it.
  const float expected[6] = {std::sqrt(2.0f * 2.0f + 4.0f * 4.0f), 2.0f, 1.5f, 1.5f, 1.5f, 1.0f - 0.289f};
  ASSERT_EQ(r.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r[i][0], expected[i], 1e-5) << "case " << i;
}

TEST(Geometry, ClosestApproachOfTwoRays) {
  SHBASE_REQUIRE_GL();
  // Each case: (distance, distOnLine1, distOnLine2).
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  float s, t, d;
  if (i == 0) d = GetDistBetweenTwoLines(vec3(0.0), vec3(1, 0, 0), vec3(2, 1, -3), vec3(0, 0, 1), s, t);
  if (i == 1) d = GetDistBetweenTwoLines(vec3(0.0), vec3(1, 0, 0), vec3(2, 1, 3), vec3(0, 0, 1), s, t);  // behind the start
  if (i == 2) d = GetDistBetweenTwoLines(vec3(0.0), vec3(1, 0, 0), vec3(0, 5, 0), vec3(-2, 0, 0), s, t);  // parallel
  return vec4(d, s, t, 0.0);
})",
                                  3);
  // In the first case the lines are closest at (2, 0, 0) and (2, 1, 0), 2 and 3 units along. In
  // the second that point would be 3 units behind the second start, so the distance along is held
  // at 0 and the gap becomes sqrt(1 + 9). Parallel lines, even with opposite directions of unequal
  // length, give 99999 in all three outputs instead of their true gap of 5.
  const float expected[3][3] = {{1, 2, 3}, {std::sqrt(10.0f), 2, 0}, {99999, 99999, 99999}};
  ASSERT_EQ(r.size(), 3u);
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[i][c], expected[i][c], 1e-4) << "case " << i << " component " << c;
}

TEST(Geometry, SolveAbcGivesBothRootsOrFalse) {
  SHBASE_REQUIRE_GL();
  const auto r = shbase::runProbe(prelude(), R"(
vec4 probe(int i) {
  vec2 res;
  bool ok;
  if (i == 0) ok = SolveABC(1.0, -3.0, 2.0, res);
  if (i == 1) ok = SolveABC(-1.0, 0.0, 4.0, res);
  if (i == 2) ok = SolveABC(1.0, 2.0, 1.0, res);
  if (i == 3) return vec4(SolveABC(1.0, 0.0, 1.0, res) ? 1.0 : 0.0);
  return vec4(ok ? 1.0 : 0.0, res, 0.0);
})",
                                  4);
  // Each row is the success flag and then the roots, with the minus-square-root one first. That is
  // not always the smaller: with a = -1 the formula gives (0 - 4) / -2 = 2 before -2. A zero
  // discriminant counts as success and repeats the root.
  const float expected[3][3] = {{1, 1, 2}, {1, 2, -2}, {1, -1, -1}};
  ASSERT_EQ(r.size(), 4u);
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[i][c], expected[i][c], 1e-6) << "case " << i;
  // x^2 + 1 has discriminant -4 and so no real root; just the flag is checked, not the contents of
  // res.
  EXPECT_EQ(r[3][0], 0.0f);
}
