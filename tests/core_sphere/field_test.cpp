// The core sphere's distance field at points whose answer follows from the
// construction: what the centre is (drone, sphere, or gone) as morph and
// dissolve change, the parked drones untouched by the dissolve, the
// hemispheres' counter-rotation with the gap, and finite values at the far
// rows of the parked drones, whose ring would hold no or a negative count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

using sceneprobe::Vec3;

// Prelude, define block, libraries, drone, glyph font, field.
std::vector<std::string> fieldTexts() {
  return testgl::programTexts(player::kCoreSphereSceneProgram, shaders::kTextCoreSphereField);
}

struct Settings {
  float gap = 7.0f, coreThickness = 0.0f, morph = 0.0f, centerSize = 0.0f, dissolve = 0.0f;
  Vec3 drone = {0.0f, 0.0f, 0.0f};
};
Settings gSettings;

void applySettings(const testgl::Program& program) {
  testgl::setUniform(program, "uBeats", {0.0f});
  testgl::setUniform(program, "uSphereGap", {gSettings.gap});
  testgl::setUniform(program, "uCoreThickness", {gSettings.coreThickness});
  testgl::setUniform(program, "uCenterMorph", {gSettings.morph});
  testgl::setUniform(program, "uCenterSize", {gSettings.centerSize});
  testgl::setUniform(program, "uDroneDissolve", {gSettings.dissolve});
  testgl::setUniform(program, "uDronePos", {gSettings.drone[0], gSettings.drone[1], gSettings.drone[2]});
  testgl::setUniform(program, "uDroneAngle", {0.0f});
}

// a = (distance, material number, 0, 1), b = material id, per point.
std::vector<sceneprobe::ProbeResult> probeField(const std::vector<Vec3>& points, const Settings& settings) {
  gSettings = settings;
  const std::string body = sceneprobe::vec3Array("kProbe", points) +
                           "void probe(int i, out vec4 a, out vec4 b) {\n"
                           "  vec4 materialId;\n"
                           "  a = vec4(fField(kProbe[i], materialId), materialId.w, 0.0, 1.0);\n"
                           "  b = materialId;\n"
                           "}\n";
  return sceneprobe::runProbe(fieldTexts(), body, static_cast<int>(points.size()), applySettings);
}

// With the gap at 7 the point (1.3, 0, 0) is 1.3 from the centre and far from
// the shells; with no column thickness the funnel there is the plain union of
// the goo's axis line (1.3 away) and the centre. The drone at the origin is
// 0.3 away (its bob moves it by up to 0.3 in y: 0.3 .. 0.335).
TEST(CoreField, CentreFollowsMorphAndDissolve) {
  SCENE_REQUIRE_GL();
  struct Case {
    const char* what;
    float morph, dissolve;
    float distance, tolerance;
    int material;
  } cases[] = {
      {"morph 0: the drone itself", 0.0f, 0.0f, 0.3f, 0.04f, 0},
      {"morph 1: sphere of radius size + 0.1", 1.0f, 0.0f, 1.3f - 2.1f, 1e-4f, 60},
      {"morph 1, the drone dissolved: only the sphere", 1.0f, 50.0f, 1.3f - 2.1f, 1e-4f, 60},
      {"morph 0, the drone dissolved: the goo's axis", 0.0f, 50.0f, 1.3f, 1e-4f, 60},
  };
  for (const Case& c : cases) {
    Settings s;
    s.morph = c.morph;
    s.centerSize = 2.0f;
    s.dissolve = c.dissolve;
    const auto r = probeField({{1.3f, 0.0f, 0.0f}}, s);
    ASSERT_EQ(r.size(), 1u) << c.what;
    EXPECT_NEAR(r[0].a[0], c.distance, c.tolerance) << c.what;
    EXPECT_EQ(r[0].a[1], static_cast<float>(c.material)) << c.what;
  }
}

// A parked drone of row 1, ring cell 0: centre at hemisphere height 2.75 and
// radius 16.5 cos(2.2/18 x 0.3 pi); with the gap at 0.2 hemisphere space is
// world space lifted by 0.2. Its centre lies 0.1 deep in the drone's core.
// The central drone is parked at (5, 0, 0), off the goo's axis; 0.6 behind
// its centre lies inside its body whatever its bob. A large dissolve empties
// the central drone's place and leaves the parked one.
TEST(CoreField, DissolveRemovesOnlyTheCentralDrone) {
  SCENE_REQUIRE_GL();
  const float k = std::cos(2.2f / 18.0f * 0.3f * 3.14159265f);
  const Vec3 parked = {16.5f * k, 2.75f + 0.2f, 0.0f};
  const Vec3 central = {5.0f, 0.0f, 0.0f}, behindCentral = {5.0f, 0.0f, -0.6f};
  for (float dissolve : {0.0f, 100.0f}) {
    Settings s;
    s.gap = 0.2f;
    s.dissolve = dissolve;
    s.drone = central;
    const auto r = probeField({parked, behindCentral}, s);
    ASSERT_EQ(r.size(), 2u);
    SCOPED_TRACE("dissolve " + std::to_string(dissolve));
    EXPECT_NEAR(r[0].a[0], -0.1f, 1e-3f) << "inside the parked drone's core";
    EXPECT_EQ(r[0].a[1], 0.0f);
    if (dissolve == 0.0f) {
      EXPECT_LT(r[1].a[0], -0.2f) << "inside the central drone";
      EXPECT_EQ(r[1].a[1], 0.0f);
    } else {
      EXPECT_GT(r[1].a[0], 1.0f) << "the central drone is gone";
    }
  }
}

// A point on the upper shell's mid-surface at hemisphere height 10, and its
// mirror image on the lower shell. The shell's material coordinates are the
// hemisphere-space point: at gap 0.2 they keep the world heading, at larger
// gaps the two halves turn by (gap - 0.2) x 0.33 in opposite directions.
TEST(CoreField, HemispheresCounterRotateWithTheGap) {
  SCENE_REQUIRE_GL();
  const float z = std::sqrt(18.0f * 18.0f - 10.0f * 10.0f);
  for (float gap : {0.2f, 1.7f, 5.2f}) {
    Settings s;
    s.gap = gap;
    const auto r = probeField({{0.0f, gap + 10.0f, z}, {0.0f, -gap - 10.0f, z}}, s);
    ASSERT_EQ(r.size(), 2u);
    SCOPED_TRACE("gap " + std::to_string(gap));
    const float expected = (gap - 0.2f) * 0.33f;
    float turn[2];
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(r[i].a[0], -0.5f, 1e-4f) << "mid-shell, half-thickness 0.5";
      EXPECT_EQ(r[i].a[1], 61.0f);
      EXPECT_NEAR(r[i].b[1], i == 0 ? 10.0f : -10.0f, 1e-4f) << "height signed by the side";
      turn[i] = std::atan2(r[i].b[0], r[i].b[2]);  // heading of (x, z); the point starts at heading 0
    }
    EXPECT_NEAR(std::fabs(turn[0]), expected, 1e-4f);
    EXPECT_NEAR(turn[0], -turn[1], 1e-4f) << "opposite directions";
    if (gap > 0.2f) {
      EXPECT_NE(turn[0], 0.0f);
    }
  }
}

// Rows 12 to 20 above the sphere: from row 14 on the ring's count
// floor(48 cos(n x 2.2/18 x 0.3 pi)) is negative. The fold keeps at least one
// drone, so the drone body there, and the field, are finite; a ring of one
// is no fold at all, so the drone space equals the unfolded placement.
TEST(CoreField, FiniteAtFarRows) {
  SCENE_REQUIRE_GL();
  std::vector<Vec3> points;
  for (int n = 12; n <= 20; ++n) points.push_back({0.3f * n, 0.55f + 2.2f * n + 0.2f + 0.1f, 1.0f - 0.2f * n});
  gSettings = Settings{};
  gSettings.gap = 0.2f;
  const std::string body =
      sceneprobe::vec3Array("kProbe", points) +
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  vec4 materialId, droneId;\n"
      "  float side;\n"
      "  vec3 h = HemisphereSpace(kProbe[i], side);\n"
      "  vec3 e = ParkedDroneSpace(h);\n"
      "  vec3 u = h - vec3(0.0, 0.55, 0.0);\n"
      "  float k = cos(pMod1(u.y, 2.2) * 2.2 / 18.0 * 0.3 * PI);\n"
      "  u -= vec3(16.5 * k, 0.0, 0.0);\n"
      "  u.xz = -u.zx;\n"
      "  pR(u.zy, -3.0 * (1.0 - k));\n"
      "  a = vec4(fField(kProbe[i], materialId), fFieldDroneBody(e, droneId), distance(e, u), 1.0);\n"
      "  b = materialId;\n"
      "}\n";
  const auto r = sceneprobe::runProbe(fieldTexts(), body, static_cast<int>(points.size()), applySettings);
  ASSERT_EQ(r.size(), points.size());
  for (size_t i = 0; i < r.size(); ++i) {
    const int row = 12 + static_cast<int>(i);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(r[i].a[c])) << "row " << row << ", value " << c;
    if (row >= 14) {
      EXPECT_NEAR(r[i].a[2], 0.0f, 1e-4f) << "row " << row << " is a ring of one";
    }
  }
}

}  // namespace
