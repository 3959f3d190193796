// The scene's distance field at world points whose answer follows from the
// construction: wall face, closed and sliding gate, opening ring, the eye and
// its recess, the drone, and the ground, whose distance 1 unit above the
// plane must equal 1 + min(0, relief x terrain) read back from its own id.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/gl_api.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

using sceneprobe::Vec3;
using sceneprobe::Vec4;

// Prelude, define block, libraries, drone, glyph font, field.
std::vector<std::string> fieldTexts() {
  return testgl::programTexts(player::kDesertWallSceneProgram, shaders::kTextDesertWallField);
}

constexpr float kAny = 1e9f;  // coordinate not checked

struct FieldCase {
  const char* what;
  Vec3 point;      // world
  float gateOpen;  // uWallGateOpen
  float distance;
  int material;
  Vec3 coords;  // material coordinates, kAny to skip
};

// The drone is parked at (0, 50, 0), far from everything but its own case.
const FieldCase kCases[] = {
    {"wall face, 1 in front", {10, 20, 149}, 1, 1.0f, 15, {10, 17, 149}},
    {"closed gate, upper half", {0, 3.5f, 149.5f}, 0, 0.5f, 18, {0, 0.5f, 149.5f}},
    {"gate at 0.8, upper slab moved up", {0, 3.5f, 150.1f}, 0.8f, 0.7f, 18, {0, -0.7f, 150.1f}},
    {"gate at 0.8, lower slab moved down", {0, 2.0f, 150.1f}, 0.8f, 0.2f, 18, {0, 0.2f, 150.1f}},
    {"opening ring, mid-ring", {1.65f, 3, 149.5f}, 1, 0.3f, 16, {1.65f, 0, 149.5f}},
    {"eye, 0.03 in front of its box", {0, 4.65f, 149.82f}, 1, 0.01f, 17, {0, 0, -0.08f}},
    // Beside the eye's corner the recess, 0.04 larger, is what is nearest.
    {"recess cut into the ring",
     {0.23f, 4.65f, 149.82f},
     1,
     0.04f + 0.02f - 0.03f * std::sqrt(2.0f),
     16,
     {0.23f, 1.65f, 149.82f}},
    {"drone, 3 behind its centre", {0, 50, -3}, 1, 2.0f, 0, {kAny, kAny, -3}},
};

constexpr Vec3 kGround[] = {{0, -1, 10}, {-8, -1, 30}, {12, -1, 60}, {4, -1, 95}, {-4, -1, 120}};

float gGateOpen = 1.0f;

void parkDrone(const testgl::Program& program) {
  testgl::setUniform(program, "uDronePos", {0.0f, 50.0f, 0.0f});
  testgl::setUniform(program, "uBeats", {0.0f});
  testgl::setUniform(program, "uWallGateOpen", {gGateOpen});
}

// fField and its material id at each point, with uWallGateOpen at gateOpen.
std::vector<sceneprobe::ProbeResult> probeField(const std::vector<Vec3>& points, float gateOpen) {
  std::string body = "const vec3 kProbe[" + std::to_string(points.size()) + "] = vec3[](";
  char item[96];
  for (size_t i = 0; i < points.size(); ++i) {
    std::snprintf(item, sizeof item, "%svec3(%.9g, %.9g, %.9g)", i ? ", " : "", points[i][0], points[i][1],
                  points[i][2]);
    body += item;
  }
  body +=
      ");\n"
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  vec4 materialId;\n"
      "  a = vec4(fField(kProbe[i], materialId), materialId.w, 0.0, 1.0);\n"
      "  b = materialId;\n"
      "}\n";
  gGateOpen = gateOpen;
  return sceneprobe::runProbe(fieldTexts(), body, static_cast<int>(points.size()), parkDrone);
}

TEST(DesertField, PartsAtConstructedPoints) {
  SCENE_REQUIRE_GL();
  for (const FieldCase& c : kCases) {
    const auto results = probeField({c.point}, c.gateOpen);
    ASSERT_EQ(results.size(), 1u) << c.what;
    const size_t i = 0;
    // The drone bobs by up to 0.3 and its rear is a sphere cap: 2.0 .. 2.015.
    const float tolerance = c.material == 0 ? 0.02f : 1e-4f;
    EXPECT_NEAR(results[i].a[0], c.distance, tolerance) << c.what;
    EXPECT_EQ(results[i].a[1], static_cast<float>(c.material)) << c.what;
    // The drone's sway turns its space by up to 0.05 rad: 3 cos 0.05 = 2.9963.
    const float coordTolerance = c.material == 0 ? 0.005f : 2e-3f;
    for (int k = 0; k < 3; ++k) {
      if (c.coords[k] == kAny) continue;
      EXPECT_NEAR(results[i].b[k], c.coords[k], coordTolerance) << c.what << ", coordinate " << k;
    }
  }
}

TEST(DesertField, GroundOneUnitAboveThePlane) {
  SCENE_REQUIRE_GL();
  const std::vector<Vec3> points(std::begin(kGround), std::end(kGround));
  const auto results = probeField(points, 1.0f);
  ASSERT_EQ(results.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec4& id = results[i].b;
    const float terrain = id[3] - 11.0f;  // 0 in puddles, 1 on dry ground
    SCOPED_TRACE("point " + std::to_string(i));
    ASSERT_GE(terrain, 0.0f);
    ASSERT_LE(terrain, 1.0f);
    EXPECT_FLOAT_EQ(id[0], points[i][0]);
    EXPECT_FLOAT_EQ(id[2], points[i][2]);
    EXPECT_LE(std::fabs(id[1]), 0.15f) << "relief stays within +-0.15";
    // Both the plane and the relief surface are farther than the rounding radius.
    EXPECT_NEAR(results[i].a[0], 1.0f + std::fmin(0.0f, id[1] * terrain), 1e-5f);
  }
}

// Near the wall every tube, whatever its cell, lies unsunk with its axis on
// the ground plane: 0.5 above the axis is 0.3 from the tube. Cells 2 to 4
// away from x = 0 catch a sink measured from the world x instead of the
// cell's own. The axis sits at x = 4c + 2 + r (even cells are mirrored: - r
// for odd ones), r the cell's noise value.
TEST(DesertField, TubesNearTheWallLieOnTheGroundInEveryCell) {
  SCENE_REQUIRE_GL();
  const int kCells[] = {-4, -1, 0, 3};
  std::string body = "const float kCell[4] = float[](";
  for (size_t i = 0; i < std::size(kCells); ++i) body += (i ? ", " : "") + std::to_string(kCells[i]) + ".0";
  body +=
      ");\n"
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  float c = kCell[i];\n"
      "  float r = snoise(c);\n"
      "  float x = 4.0 * c + 2.0 + (mod(c, 2.0) == 0.0 ? r : -r);\n"
      "  vec4 materialId;\n"
      "  a = vec4(fField(vec3(x, -1.5, 140.0), materialId), materialId.w, x, 1.0);\n"
      "  b = materialId;\n"
      "}\n";
  gGateOpen = 1.0f;
  const auto results = sceneprobe::runProbe(fieldTexts(), body, static_cast<int>(std::size(kCells)), parkDrone);
  ASSERT_EQ(results.size(), std::size(kCells));
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(kCells[i]) + " at x " + std::to_string(results[i].a[2]));
    EXPECT_NEAR(results[i].a[0], 0.3f, 1e-4f);
    EXPECT_EQ(results[i].a[1], 13.0f);
    EXPECT_NEAR(results[i].b[0], 0.0f, 1e-4f) << "above the axis";
    EXPECT_NEAR(results[i].b[1], 0.5f, 1e-4f) << "axis on the plane";
  }
}

}  // namespace
