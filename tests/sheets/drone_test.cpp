// The drone text evaluated per pixel: the body field at points chosen on each
// part of its construction, the face rings' coverage width against the target
// width, the core glow, and where wear may and may not appear.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/sheets/sheet_probe.h"

namespace {

using namespace sheets_test;
using Point = std::array<float, 3>;

const std::vector<int> kDroneTexts = {0, 1, 2, 17};

// A point at `radius` from the centre, at height z along the face axis and
// `degrees` around it (blades stand at multiples of 30 degrees).
Point around(double radius, double z, double degrees) {
  const double r = std::sqrt(radius * radius - z * z), a = degrees * M_PI / 180.0;
  return {float(r * std::cos(a)), float(r * std::sin(a)), float(z)};
}

TEST(Drone, BodyFieldFollowsItsConstruction) {
  const testgl::Program program = probeProgram(kDroneTexts, R"(
void main()
{
    vec3 p = texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0).xyz;
    vec4 m;
    outColor0 = vec4(fFieldDroneBody(p, m));
    outColor1 = m;
}
)");
  ASSERT_TRUE(program.linked);
  struct Case {
    const char* name;
    Point p;
    float distance;
  } cases[] = {
      // The dish hollows the face: above the core the nearest surface is the
      // core's top at z = 0.1.
      {"dish, above the core", {0.0f, 0.0f, 0.5f}, 0.4f},
      {"core, radius 0.2 at z = -0.1", {0.0f, 0.0f, -0.05f}, -0.15f},
      {"behind the back", {0.0f, 0.0f, -1.5f}, 0.5f},
      // Just under the skin (radius 0.99), between blades.
      {"front groove cuts the skin at z = 0.25", around(0.99, 0.25, 15), 0.0079f},
      {"no groove at z = 0.35", around(0.99, 0.35, 15), -0.01f},
      {"front groove stops at radius 0.95", {0.90797f, 0.24329f, 0.25f}, -0.01f},
      {"rear groove at z = -0.85", around(0.99, -0.85, 15), 0.0075f},
      {"rear groove is 0.1 wide each side", around(0.99, -0.76, 15), 0.01f},
      {"blade slot at 0 degrees", around(0.99, -0.25, 0), 0.03f},
      {"solid between blades", around(0.99, -0.25, 15), -0.01f},
      {"blades end at z = 0.1", around(0.99, 0.2, 0), -0.01f},
  };
  std::vector<Point> points;
  for (const Case& c : cases) points.push_back(c.p);
  const std::vector<float> d = probePoints(program, points, int(points.size()));
  const std::vector<float> m = probePoints(program, points, int(points.size()), 1);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(d[i * 4], cases[i].distance, 1e-4) << cases[i].name;
    // Material id: the drone-space point and material number 0.
    EXPECT_FLOAT_EQ(m[i * 4 + 0], points[i][0]) << cases[i].name;
    EXPECT_FLOAT_EQ(m[i * 4 + 2], points[i][2]) << cases[i].name;
    EXPECT_EQ(m[i * 4 + 3], 0.0f) << cases[i].name;
  }
}

// GetDroneMaterial on a grey preset: out 0 = albedo and metallicity, out 1 =
// additive and specularity. uImages[1] stands in for the logo sheet.
const char* kMaterialMain = R"(
void main()
{
    Hit hit;
    hit.materialId = vec4(texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0).xyz, 0.0);
    Material m = Material(vec3(0.7), 0.0, 0.2, 0.3, 0.0, 0.0, 0.1, vec3(0.0));
    GetDroneMaterial(hit, m);
    outColor0 = vec4(m.albedo, m.metallicity);
    outColor1 = vec4(m.additive, m.specularity);
}
)";

unsigned blankLogo() { return testgl::makeTexture(1, 1, {0.0f, 0.0f, 0.0f, 0.0f}, true); }

TEST(Drone, FaceRingEdgeIsThreePixelsOfTheTargetWidthAtAnySize) {
  const testgl::Program program = probeProgram(kDroneTexts, kMaterialMain);
  ASSERT_TRUE(program.linked);
  // Below the inner edge (radius 0.28) of the solid-looking ring 0.3/0.02, on
  // the -y axis where its six cuts leave it whole; d in pixels of the width.
  const float pixelsInside[] = {0.75f, 1.5f, 2.25f, 4.0f};
  const float coverage[] = {0.75f, 0.5f, 0.25f, 0.0f};
  for (int width : {128, 512, 2048}) {
    std::vector<Point> points;
    for (float d : pixelsInside) points.push_back({0.0f, -(0.28f - d / width), 0.5f});
    const std::vector<float> albedo = probePoints(program, points, width, 0, {blankLogo()});
    for (size_t i = 0; i < points.size(); ++i)
      EXPECT_NEAR(albedo[i * 4], coverage[i], 0.02) << "width " << width << ", " << pixelsInside[i] << " px";
  }
}

TEST(Drone, CoreGlowReplacesTheRingsAtTheDishCentre) {
  const testgl::Program program = probeProgram(kDroneTexts, kMaterialMain);
  ASSERT_TRUE(program.linked);
  const std::vector<Point> points = {{0.0f, -0.185f, 0.5f}, {0.0f, -0.25f, 0.5f}};
  const std::vector<float> albedo = probePoints(program, points, 64, 0, {blankLogo()});
  const std::vector<float> additive = probePoints(program, points, 64, 1, {blankLogo()});
  EXPECT_FLOAT_EQ(albedo[0], 0.5f);
  EXPECT_FLOAT_EQ(additive[0], 10.0f);
  EXPECT_FLOAT_EQ(additive[1], 7.0f);
  EXPECT_FLOAT_EQ(additive[2], 5.0f);
  EXPECT_EQ(additive[4], 0.0f);  // outside the core: rings, no glow
}

// The logo window on both flanks, between the orange bands: white letters
// stay white wherever the body is worn, while the black band of the logo
// still takes the wear (its albedo lifts towards the worn 0.01).
TEST(Drone, WearSparesTheLogoLettersButNotItsBand) {
  const testgl::Program program = probeProgram(kDroneTexts, kMaterialMain);
  ASSERT_TRUE(program.linked);
  std::vector<Point> points;
  for (float z = -0.5f; z < 0.1f; z += 0.05f)
    for (float a = 0.75f; a < 1.66f; a += 0.05f)
      for (float side : {1.0f, -1.0f}) {
        const float r = std::sqrt(1.0f - z * z);
        points.push_back({side * r * std::sin(a), r * std::cos(a), z});
      }
  const int width = int(points.size());
  const std::vector<float> letters =
      probePoints(program, points, width, 0, {testgl::makeTexture(1, 1, {1.0f, 1.0f, 1.0f, 1.0f}, true)});
  const std::vector<float> band =
      probePoints(program, points, width, 0, {testgl::makeTexture(1, 1, {0.0f, 0.0f, 0.0f, 1.0f}, true)});
  int wornBand = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    ASSERT_FLOAT_EQ(letters[i * 4], 1.0f) << points[i][0] << ", " << points[i][1] << ", " << points[i][2];
    if (band[i * 4] > 0.001f) ++wornBand;
  }
  EXPECT_GT(wornBand, width / 20) << "the band should still be worn in places";
}

TEST(Drone, FaceAndBackNeverWearAndTheDishRimIsWorn) {
  const testgl::Program program = probeProgram(kDroneTexts, R"(
void main()
{
    vec3 p = texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0).xyz;
    outColor0 = vec4(GetDroneBodyScratchedness(p));
}
)");
  ASSERT_TRUE(program.linked);
  // Inside the rim (|xy| < 0.86) on the face (z >= -0.4) and the back (z < -0.9),
  // including the groove and rear-line heights where wear is strongest elsewhere.
  std::vector<Point> clean;
  for (float z : {0.6f, 0.45f, 0.25f, 0.0f, -0.4f, -0.91f, -0.99f})
    for (float r : {0.0f, 0.3f, 0.6f, 0.85f})
      for (int a = 0; a < 12; ++a)
        clean.push_back({r * std::cos(a * 0.5236f + 0.1f), r * std::sin(a * 0.5236f + 0.1f), z});
  const std::vector<float> w = probePoints(program, clean, int(clean.size()));
  for (size_t i = 0; i < clean.size(); ++i)
    ASSERT_EQ(w[i * 4], 0.0f) << clean[i][0] << ", " << clean[i][1] << ", " << clean[i][2];

  // The dish rim just outside radius 0.86 and above z = 0.448 is fully worn;
  // so is the front groove line off the face.
  const std::vector<Point> worn = {{0.87f, 0.0f, 0.49f}, {0.0f, -0.87f, 0.47f}, around(0.99, 0.25, 40)};
  const std::vector<float> rim = probePoints(program, worn, int(worn.size()));
  for (size_t i = 0; i < worn.size(); ++i) EXPECT_FLOAT_EQ(rim[i * 4], 1.0f) << "point " << i;
}

}  // namespace
