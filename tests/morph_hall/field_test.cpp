// The morph hall's distance field at points whose answer follows from the
// construction: each shape at a whole morph state (drone-space points, at
// beat 0 where nothing orbits or turns yet), the hall's floor, ceiling, wall,
// pedestal with its cradle, ribs and rails, and the drone placed at
// uDronePos; and the dissolve: whole states keep nearly all of the from
// shape, it sweeps upwards, and every state from 4 on is the drone.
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
  return testgl::programTexts(player::kMorphHallSceneProgram, shaders::kTextMorphHallField);
}

// The morph spins the drone-space point by the state x 3.14 x 8 in xz
// (turning (1,0) towards (0,-1)); a shape-space point s is reached from
// the drone-space point that this turn carries onto s.
Vec3 unspun(Vec3 s, float state) {
  const float a = -state * 3.14f * 8.0f;
  return {std::cos(a) * s[0] + std::sin(a) * s[2], s[1], std::cos(a) * s[2] - std::sin(a) * s[0]};
}

struct Case {
  const char* what;
  float state;  // uMorphState
  Vec3 point;   // drone space for the shapes, world for the hall
  float distance;
  int material;
  Vec3 coords;  // expected material coordinates
};

constexpr float kPod = 1.2f;      // the pod's scale
constexpr float kPodDrop = 0.7f;  // its flat top lies 0.7 below the centre
// Arm 0 stands 0.3 out along +x of the pod frame after a turn of 0.7.
const Vec3 kArm0 = {0.3f * std::cos(0.7f), 0.1f, 0.3f * std::sin(0.7f)};

const Case kShapes[] = {
    {"drone, 1.25 behind", 4.0f, {0, 0, -1.25f}, 0.25f, 0, {0, 0, -1.25f}},
    // Soft union of the core and the top sphere at 1.2: -0.1 - 0.1^2 / 4 / 0.4.
    {"blob, centre of its top sphere", 1.0f, {0, 1.2f, 0}, -0.10625f, 20, {0, 1.2f, 0}},
    {"blob, centre", 1.0f, {0, 0, 0}, -1.0f, 20, {0, 0, 0}},
    {"pod, 2 below", 2.0f, {0, -2, 0}, 2.0f - kPodDrop - 0.5f * kPod, 21, {0, (-2 + kPodDrop) / kPod, 0}},
    {"pod, just above its flat top", 2.0f, {0, 0.05f * kPod - kPodDrop, 0}, 0.05f * kPod, 21, {0, 0.05f, 0}},
    {"pod, inside an arm's base column",
     2.0f,
     unspun({kArm0[0] * kPod, kArm0[1] * kPod - kPodDrop, kArm0[2] * kPod}, 2.0f),
     -0.05f * kPod,
     22,
     {0, 0.1f, 0}},
    {"spiky blob, centre", 3.0f, {0, 0, 0}, -0.3f, 20, {0, 0, 0}},
    // Ball and spoke joined softly: -0.2 - 0.15^2 / 4 / 0.3.
    {"spiky blob, top ball", 3.0f, {0, 1.3f, 0}, -0.21875f, 20, {0, 1.3f, 0}},
};

const Case kHall[] = {
    {"floor", 4.0f, {2, 0.3f, 1.5f}, 0.3f, 26, {2, 0.3f, 1.5f}},
    {"ceiling", 4.0f, {2, 4.6f, 1.5f}, 0.4f, 29, {2, 4.6f, 1.5f}},
    {"side wall", 4.0f, {-3.6f, 2, 1.5f}, 0.4f, 28, {-3.6f, 2, 1.5f}},
    {"pedestal rim, from above", 4.0f, {0.95f, 0.8f, 6}, 0.3f, 27, {0.95f, 0.8f, 0}},
    {"cradle centre", 4.0f, {0, 0.5f, 6}, 0.9f, 27, {0, 0.5f, 0}},
    {"rib on the floor", 4.0f, {2, 0.3f, 3.1f}, 0.22f, 25, {2, 0.3f, 3.1f}},
    {"rib on the wall", 4.0f, {-3.7f, 2.5f, -2.9f}, 0.22f, 25, {-3.7f, 2.5f, -2.9f}},
    {"rail", 4.0f, {-3.5f, 4.3f, 7}, 0.24f, 30, {-3.5f, 4.3f, 1}},
};

float gState = 0.0f;
void setState(const testgl::Program& program) {
  testgl::setUniform(program, "uMorphState", {gState});
  testgl::setUniform(program, "uBeats", {0.0f});
  testgl::setUniform(program, "uDronePos", {0.0f, 50.0f, 0.0f});  // far from the hall's points
}

// Evaluates `call` (an expression of kP[i] and materialId) for every case.
void checkCases(const char* call, const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const std::string body = sceneprobe::vec3Array("kP", {c.point}) +
                             "void probe(int i, out vec4 a, out vec4 b) {\n"
                             "  vec4 materialId;\n"
                             "  a = vec4(" +
                             std::string(call) +
                             ", materialId.w, 0.0, 1.0);\n"
                             "  b = materialId;\n"
                             "}\n";
    gState = c.state;
    const auto results = sceneprobe::runProbe(fieldTexts(), body, 1, setState);
    ASSERT_EQ(results.size(), 1u) << c.what;
    EXPECT_NEAR(results[0].a[0], c.distance, 1e-4f) << c.what;
    EXPECT_EQ(results[0].a[1], static_cast<float>(c.material)) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(results[0].b[k], c.coords[k], 1e-3f) << c.what << ", coordinate " << k;
  }
}

TEST(MorphField, ShapesAtWholeStates) {
  SCENE_REQUIRE_GL();
  // The expected coordinates are in shape space: spin the drone-space answer back.
  std::vector<Case> cases(std::begin(kShapes), std::end(kShapes));
  for (Case& c : cases)
    if (c.material == 0) c.coords = unspun(c.coords, -c.state);
  checkCases("fFieldMorphedDrone(kP[i], materialId)", cases.data(), cases.size());
}

TEST(MorphField, HallAtConstructedPoints) {
  SCENE_REQUIRE_GL();
  checkCases("fField(kP[i], materialId)", kHall, std::size(kHall));
}

TEST(MorphField, DronePlacedAtItsPosition) {
  SCENE_REQUIRE_GL();
  const std::string body =
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  vec4 materialId;\n"
      "  a = vec4(fField(vec3(0.0, 2.5, 10.8), materialId), materialId.w, 0.0, 1.0);\n"
      "  b = materialId;\n"
      "}\n";
  const auto results = sceneprobe::runProbe(fieldTexts(), body, 1, [](const testgl::Program& program) {
    testgl::setUniform(program, "uMorphState", {4.0f});
    testgl::setUniform(program, "uBeats", {3.0f});
    testgl::setUniform(program, "uDronePos", {0.0f, 2.5f, 12.0f});
  });
  ASSERT_EQ(results.size(), 1u);
  // 1.2 behind the drone: 0.2 from its back, and up to 0.037 more with the
  // bob of up to 0.3.
  EXPECT_NEAR(results[0].a[0], 0.2185f, 0.0185f);
  EXPECT_EQ(results[0].a[1], 0.0f);
}

// Around the shapes the field stands in a cheaper bound. It must never
// report more than the true distance (marches would step into the shapes),
// and must not come near a surface that is not there: a march that runs out
// of steps is shaded where it came closest to a surface, so a small stand-in
// beside the drone shows as a fleck of drone in mid-air. On shells from 1.25
// to 3.4 around the centre, in every state, the morphed field is at most the
// true distance of the chosen shape; without the pod (whose arms reach 2.4)
// it is at least 0.9, or that distance where smaller, from 2.7 out.
TEST(MorphField, StandInIsALowerBoundAndTight) {
  SCENE_REQUIRE_GL();
  constexpr int kDirections = 240, kRadii = 10;
  const std::string body =
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  float radius = 1.25 + (3.4 - 1.25) * float(i % " +
      std::to_string(kRadii) + ") / " + std::to_string(kRadii - 1) +
      ".0;\n"
      "  float k = float(i / " +
      std::to_string(kRadii) +
      ");\n"
      "  float y = 1.0 - 2.0 * (k + 0.5) / " +
      std::to_string(kDirections) +
      ".0, ring = sqrt(1.0 - y * y);\n"
      "  vec3 p = radius * vec3(ring * cos(2.39996 * k), y, ring * sin(2.39996 * k));\n"
      "  vec3 q = p;\n"
      "  pR(q.xz, uMorphState * 3.14 * 8.0);\n"
      "  vec4 materialId;\n"
      "  float shape = fFieldMorphShape(MorphShapeAt(q, uMorphState), q, materialId);\n"
      "  a = vec4(fFieldMorphedDrone(p, materialId), shape, radius, 0.0);\n"
      "  b = vec4(p, 0.0);\n"
      "}\n";
  struct {
    float state, beats;
    bool pod;
  } cases[] = {{0.0f, 0.0f, false}, {0.5f, 3.0f, false}, {1.0f, 0.0f, true},  {1.5f, 5.0f, true},  {2.0f, 9.0f, true},
               {2.5f, 2.0f, true},  {3.0f, 0.0f, false}, {3.5f, 7.0f, false}, {4.0f, 0.0f, false}, {6.0f, 4.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + ", beat " + std::to_string(c.beats));
    gState = c.state;
    static float beats;
    beats = c.beats;
    const auto results =
        sceneprobe::runProbe(fieldTexts(), body, kDirections * kRadii, [](const testgl::Program& program) {
          setState(program);
          testgl::setUniform(program, "uBeats", {beats});
        });
    ASSERT_EQ(results.size(), static_cast<size_t>(kDirections * kRadii));
    int above = 0, faked = 0;
    for (const auto& r : results) {
      above += r.a[0] > r.a[1] + 1e-5f;
      faked += !c.pod && r.a[2] >= 2.7f && r.a[0] < std::fmin(r.a[1], 0.9f) - 1e-5f;
    }
    EXPECT_EQ(above, 0) << "points where the field exceeds the true distance";
    EXPECT_EQ(faked, 0) << "points where a stand-in comes near a surface that is not there";
  }
}

// Share of drone-space points on a grid through the shapes (radius 1.6)
// that take each kind of shape at a state: (from-shape share below y = -0.4,
// above y = 0.4, and points whose shape is neither the from nor the to
// shape, or not the drone when the state selects only the drone).
struct Shares {
  float lowTo, highTo;
  int strays;
};

Shares morphShares(float state) {
  const std::string body =
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  float lowTo = 0.0, lowAll = 0.0, highTo = 0.0, highAll = 0.0, strays = 0.0;\n"
      "  int transition = int(uMorphState);\n"
      "  bool droneOnly = transition < 0 || transition > 3;\n"
      "  for (int x = -8; x <= 8; ++x) for (int y = -8; y <= 8; ++y) for (int z = -8; z <= 8; ++z) {\n"
      "    vec3 p = vec3(x, y, z) * 0.2;\n"
      "    if (length(p) > 1.6) continue;\n"
      "    int shape = MorphShapeAt(p, uMorphState);\n"
      "    bool to = !droneOnly && shape == (transition + 1) % 4;\n"
      "    if (droneOnly ? shape != SHAPE_DRONE : (!to && shape != transition)) strays += 1.0;\n"
      "    if (p.y < -0.4) { lowAll += 1.0; lowTo += float(to); }\n"
      "    if (p.y > 0.4) { highAll += 1.0; highTo += float(to); }\n"
      "  }\n"
      "  a = vec4(lowTo / lowAll, highTo / highAll, strays, 0.0);\n"
      "  b = vec4(0.0);\n"
      "}\n";
  gState = state;
  const auto results = sceneprobe::runProbe(fieldTexts(), body, 1, setState);
  if (results.size() != 1u) return {-1, -1, -1};
  return {results[0].a[0], results[0].a[1], static_cast<int>(results[0].a[2])};
}

TEST(MorphField, DissolveBetweenShapes) {
  SCENE_REQUIRE_GL();
  struct {
    float state;
    float maxTo;  // largest share of the to shape, low and high
  } whole[] = {{0.0f, 0.02f}, {1.0f, 0.02f}, {2.0f, 0.02f}, {3.0f, 0.02f}};
  for (const auto& w : whole) {
    const Shares s = morphShares(w.state);
    SCOPED_TRACE("state " + std::to_string(w.state));
    EXPECT_EQ(s.strays, 0);
    EXPECT_LE(s.lowTo, w.maxTo);
    EXPECT_LE(s.highTo, w.maxTo);
  }
  // Half way through a transition the lower points have changed more.
  for (float state : {0.5f, 1.5f, 2.5f, 3.5f}) {
    const Shares s = morphShares(state);
    SCOPED_TRACE("state " + std::to_string(state));
    EXPECT_EQ(s.strays, 0);
    EXPECT_GT(s.lowTo, s.highTo + 0.1f);
  }
  // Almost at the end the to shape holds nearly every point.
  const Shares late = morphShares(1.999f);
  EXPECT_GE(late.lowTo, 0.98f);
  EXPECT_GE(late.highTo, 0.98f);
  // From 4 on, and below 0, there is only the drone.
  for (float state : {4.0f, 4.5f, 7.0f, 250.0f, -1.5f}) EXPECT_EQ(morphShares(state).strays, 0) << "state " << state;
}

}  // namespace
