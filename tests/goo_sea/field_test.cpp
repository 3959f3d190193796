// The goo sea's distance field and sky at constructed points: which set
// piece uGateD shows, where uGrabbedBallAttach puts the ball, the ripples
// under a low drone (none from 1.46 above), and a sky that stays finite for
// every direction, straight up included. The probe binds no sheets, so every
// texture read is 0: the goo height is then 0.2 sin(x + uBeats) alone.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/goo_sea/arm_model.h"
#include "tests/support/scene_probe.h"

namespace {

using sceneprobe::Vec3;

// Prelude, define block, libraries, drone, glyph font, field.
std::vector<std::string> fieldTexts() {
  return testgl::programTexts(player::kGooSeaSceneProgram, shaders::kTextGooSeaField);
}

using Uniforms = std::vector<std::pair<const char*, std::vector<float>>>;
Uniforms gUniforms;

// Boats, arm and drone apart and above the goo; the drone parked far away.
const Uniforms kScene = {
    {"uBeats", {0.0f}},
    {"uDronePos", {0.0f, 60.0f, 0.0f}},
    {"uBoat0Pos", {6.0f, 3.0f, 20.0f}},
    {"uBoat1Pos", {-6.0f, 3.0f, 30.0f}},
    {"uGrabbedBallDist", {0.6f}},
    {"uGrabbedBallAttach", {1.0f}},
    {"uGateD", {0.0f}},
};

void setUniforms(const testgl::Program& program) {
  for (const auto& [name, values] : gUniforms) testgl::setUniform(program, name, values);
}

// fField (distance, material number) at each point, with kScene changed by `changes`.
std::vector<sceneprobe::ProbeResult> probeField(const std::vector<Vec3>& points, const Uniforms& changes) {
  gUniforms = kScene;
  gUniforms.insert(gUniforms.end(), changes.begin(), changes.end());  // set after, so they win
  const std::string body = sceneprobe::vec3Array("kProbe", points) +
                           "void probe(int i, out vec4 a, out vec4 b) {\n"
                           "  vec4 materialId;\n"
                           "  a = vec4(fField(kProbe[i], materialId), materialId.w, 0.0, 1.0);\n"
                           "  b = materialId;\n"
                           "}\n";
  return sceneprobe::runProbe(fieldTexts(), body, static_cast<int>(points.size()), setUniforms);
}

// With all arm angles 0 the arm stands straight up: the ball hangs between
// the fingers, 0.6 along the claw above the wrist at y 8.48.
const Vec3 kClawBall = goosea::ballInClaw({0.0f, 0.0f, 0.0f, 0.0f}, 0.6f);
const Vec3 kBoat0Ball = {6.0f, 3.2f, 20.0f};
const Vec3 kBoat1Ball = {-6.0f, 3.2f, 30.0f};
const Vec3 kArmBase = {1.0f, 1.5f, 25.0f};         // inside the base cylinder
const Vec3 kBuildingRoof = {80.0f, 6.9f, -80.0f};  // between the tunnel's ceiling and the roof

int material(const sceneprobe::ProbeResult& r) { return static_cast<int>(r.a[1]); }

TEST(GooField, GateSwitchChoosesTheSetPiece) {
  SCENE_REQUIRE_GL();
  const std::vector<Vec3> points = {kArmBase, kClawBall, kBoat0Ball, kBoat1Ball, kBuildingRoof};
  struct Case {
    float gateD;
    int expected[5];  // material at each point; -1: no arm, ball, boat or building part
  };
  // The boat points sit 0.2 above the boats, in their rings' holes, where the
  // ball (when it rides there) or else the boat (0.3 away) is nearest.
  const Case cases[] = {{1.0f, {-1, -1, -1, -1, 55}}, {0.999f, {51, 53, 52, 52, -1}}, {0.0f, {51, 53, 52, 52, -1}}};
  for (const Case& c : cases) {
    const auto results = probeField(points, {{"uGateD", {c.gateD}}});
    ASSERT_EQ(results.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE("uGateD " + std::to_string(c.gateD) + ", point " + std::to_string(i));
      if (c.expected[i] >= 0) {
        EXPECT_EQ(material(results[i]), c.expected[i]);
      } else {
        const int m = material(results[i]);
        EXPECT_TRUE(m < 51 || m == 54 || m > 56) << "found material " << m;  // islands (54) may stand there
      }
    }
  }
  // Inside the 0.4 thick roof, which the tunnel's stair-stepped cut leaves
  // 0.1 deep at its middle (both faces lie within the 0.3 of the steps).
  EXPECT_NEAR(probeField({kBuildingRoof}, {{"uGateD", {1.0f}}})[0].a[0], -0.1f, 1e-4f);
}

TEST(GooField, AttachPutsTheBallOnABoatOrInTheClaw) {
  SCENE_REQUIRE_GL();
  const std::vector<Vec3> points = {kBoat0Ball, kBoat1Ball, kClawBall};
  struct Case {
    float attach;
    int at;  // index of the point that holds the ball
  };
  const Case cases[] = {{0.2f, 0}, {0.0f, 0}, {0.49f, 0}, {-0.1f, 1}, {-5.0f, 1}, {0.5f, 2}, {1.0f, 2}};
  for (const Case& c : cases) {
    const auto results = probeField(points, {{"uGrabbedBallAttach", {c.attach}}});
    ASSERT_EQ(results.size(), points.size());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("attach " + std::to_string(c.attach) + ", point " + std::to_string(i));
      if (i == c.at) {
        EXPECT_EQ(material(results[i]), 53);
        EXPECT_NEAR(results[i].a[0], -0.3f, 1e-4f) << "at the ball's centre";
      } else {
        EXPECT_NE(material(results[i]), 53);
        EXPECT_GT(results[i].a[0], -0.2f) << "no ball here";
      }
    }
  }
}

// At a pose the keys use, the shader holds the ball where the arm model says.
TEST(GooField, ArmModelMatchesTheField) {
  SCENE_REQUIRE_GL();
  const std::array<float, 4> angles = {0.7f, 0.9f, 1.6f, -0.4f};
  const Vec3 ball = goosea::ballInClaw(angles, 0.75f);
  const auto results = probeField({ball}, {{"uGrabAngle0", {angles[0]}},
                                           {"uGrabAngle1", {angles[1]}},
                                           {"uGrabAngle2", {angles[2]}},
                                           {"uGrabAngle3", {angles[3]}},
                                           {"uGrabbedBallDist", {0.75f}}});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(material(results[0]), 53) << "at " << ball[0] << ", " << ball[1] << ", " << ball[2];
  EXPECT_NEAR(results[0].a[0], -0.3f, 1e-4f);
}

// A point 0.3 below a crest of the goo (0.2 above the sea floor there, off the
// islands), 1.1 across z from the drone (0.63 from its body): ripple r = 1.1,
// so the rings add 0.07 sin(11) / 2.21.
TEST(GooField, RipplesOnlyUnderALowDrone) {
  SCENE_REQUIRE_GL();
  const float x = -5.5f * 3.14159265f, z = -20.0f;  // sin x = 1
  const float surface = 0.2f * std::sin(x);         // uBeats 0
  const Vec3 point = {x, surface - 0.3f, z};
  const float ripple = 0.07f * std::sin(11.0f) / (1.0f + 1.1f * 1.1f);
  struct Case {
    float above;  // drone height over the point
    float weight;
  };
  const Case cases[] = {{1.2f, 1.0f}, {1.30f, 1.0f}, {1.38f, 0.5f}, {1.47f, 0.0f}, {3.0f, 0.0f}, {-1.2f, 1.0f}};
  for (const Case& c : cases) {
    const auto results = probeField({point}, {{"uDronePos", {x, point[1] + c.above, z - 1.1f}}});
    ASSERT_EQ(results.size(), 1u);
    SCOPED_TRACE("drone " + std::to_string(c.above) + " above");
    EXPECT_EQ(material(results[0]), 50);
    EXPECT_NEAR(results[0].a[0], -0.3f + c.weight * ripple, 2e-5f);
  }
}

// Sky coordinates and colour for directions that stress atan and asin: a
// normalised direction can come out a rounding step longer than 1.
TEST(GooSky, FiniteForEveryDirection) {
  SCENE_REQUIRE_GL();
  const std::vector<Vec3> directions = {{0, 1, 0},      {0, -1, 0}, {0, 1.0000001f, 0}, {0, -1.0000001f, 0},
                                        {1e-20f, 1, 0}, {0, 0, 1},  {1, 0, 0},          {0.6f, 0.1f, -0.8f}};
  const std::string body = sceneprobe::vec3Array("kDirection", directions) +
                           "void probe(int i, out vec4 a, out vec4 b) {\n"
                           "  Hit hit;\n"
                           "  hit.ray = Ray(vec3(0.0), kDirection[i]);\n"
                           "  float fog = 0.7;\n"
                           "  a = vec4(FogColor(hit, fog), fog);\n"
                           "  b = vec4(SkyCoordinates(kDirection[i]), 0.0, 0.0);\n"
                           "}\n";
  gUniforms = {};
  const auto results = sceneprobe::runProbe(
      testgl::entries({shaders::kTextPrelude, shaders::kTextGooSeaDefines, shaders::kTextSdfLibrary,
                       shaders::kTextNoiseLibrary, shaders::kTextGooSeaFog}),
      body, static_cast<int>(directions.size()), setUniforms);
  ASSERT_EQ(results.size(), directions.size());
  for (size_t i = 0; i < directions.size(); ++i) {
    SCOPED_TRACE("direction " + std::to_string(i));
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(results[i].a[c])) << "colour " << c;
    EXPECT_EQ(results[i].a[3], 0.0f) << "no distance fog";
    EXPECT_TRUE(std::isfinite(results[i].b[0]) && std::isfinite(results[i].b[1]));
  }
  // Straight up the azimuth is taken as 0 and the elevation is a quarter turn.
  EXPECT_NEAR(results[0].b[0], 1.6f * -0.1f, 1e-6f);
  EXPECT_NEAR(results[2].b[1], 1.6f * (1.5707964f + 0.15f), 1e-5f);
  EXPECT_NEAR(results[3].b[1], 1.6f * (-1.5707964f + 0.15f), 1e-5f);
}

}  // namespace
