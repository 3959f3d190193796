// The core sphere overlay on synthetic inputs: the distance in alpha is handed
// on bit for bit and every value stays finite; the darkness factor scales the
// whole frame when the lens is shut and spares what the lens shows; the
// hologram is drawn only ahead of the camera; and a beam parallel to the
// camera ray has a finite closest approach, from the beam's origin.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl_api.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

using namespace platform;
using sceneprobe::Vec3;

constexpr int kWidth = 48;
constexpr int kHeight = 27;
constexpr float kPi = 3.14159265f;

struct OverlayRun {
  Vec3 origin, angles;  // camera
  float beat = 0.0f;    // at beat 0 the laser plane is at y = -125, far from every case
  float laserIntensity = 0.0f, laserPitch = 0.0f;
  float centerSize = 0.0f, darkness = 1.0f, shake = 0.0f;
  float depth = 0.0f;  // parametric depth of every pixel (1: nothing hit)
};

// Colour with a distinct distance per pixel in alpha, the given depth in the
// normal image; returns the overlay's output followed by its input.
std::vector<float> runOverlay(const OverlayRun& run) {
  static testgl::Program program = testgl::compileProgram(testgl::programTexts(player::kCoreSphereOverlayProgram));
  EXPECT_TRUE(program.linked) << program.log;
  gl.UseProgram(program.handle);
  sceneprobe::setCamera(program, run.origin, run.angles, static_cast<float>(kWidth) / kHeight);
  testgl::setUniform(program, "uBeats", {run.beat});
  testgl::setUniform(program, "uLaserIntensity", {run.laserIntensity});
  testgl::setUniform(program, "uLaserPitch", {run.laserPitch});
  testgl::setUniform(program, "uCenterSize", {run.centerSize});
  testgl::setUniform(program, "uDarknessFactor", {run.darkness});
  testgl::setUniform(program, "uShake", {run.shake});
  // The scratch vector's y at 0.8 puts every hologram layer at half strength.
  return sceneprobe::runOverlay(program, kWidth, kHeight, run.depth, 0.8f);
}

constexpr size_t kFloats = static_cast<size_t>(kWidth) * kHeight * 4;

// 30 units in front of the sphere, looking at its centre; and looking away.
constexpr Vec3 kFront = {0.0f, 0.0f, -30.0f};
constexpr Vec3 kAtCentre = {0.0f, 0.0f, 0.0f};
constexpr Vec3 kAway = {0.0f, kPi, 0.0f};

TEST(CoreOverlay, DistanceInAlphaHandedOnAndAllFinite) {
  SCENE_REQUIRE_GL();
  OverlayRun lasers{kFront, kAtCentre};
  lasers.beat = 350.0f;
  lasers.laserIntensity = 1.0f;
  lasers.laserPitch = 0.8f;
  lasers.shake = 1.0f;
  lasers.depth = 0.2f;
  OverlayRun lens = lasers;
  lens.centerSize = 6.0f;
  lens.darkness = 0.3f;
  lens.depth = 1.0f;
  // Inside the hologram's sphere, looking down the beams' ring.
  OverlayRun inside{{0.0f, 1.0f, -8.0f}, {-0.2f, 0.0f, 0.0f}};
  inside.beat = 380.0f;
  inside.laserIntensity = 0.6f;
  inside.depth = 0.5f;
  int k = 0;
  for (const OverlayRun& run : {lasers, lens, inside}) {
    SCOPED_TRACE("run " + std::to_string(k++));
    const std::vector<float> out = runOverlay(run);
    ASSERT_EQ(out.size(), 2 * kFloats);
    for (size_t i = 3; i < kFloats; i += 4) ASSERT_EQ(out[i], out[kFloats + i]) << "pixel " << i / 4;
    for (size_t i = 0; i < kFloats; ++i) ASSERT_TRUE(std::isfinite(out[i])) << "float " << i;
  }
}

// With the lens shut the darkness factor scales every pixel; with a lens of
// radius 4 ahead, the pixels seen through it keep their colour while those
// beside it are scaled; with the lens behind the camera nothing is spared.
TEST(CoreOverlay, DarknessSparesOnlyTheLens) {
  SCENE_REQUIRE_GL();
  struct Case {
    float size;
    Vec3 angles;
  } cases[] = {{0.0f, kAtCentre}, {4.0f, kAtCentre}, {4.0f, kAway}};
  for (const Case& c : cases) {
    const float size = c.size;
    OverlayRun run{kFront, c.angles};
    run.darkness = 0.25f;
    run.centerSize = size;
    const std::vector<float> out = runOverlay(run);
    ASSERT_EQ(out.size(), 2 * kFloats);
    int spared = 0, scaled = 0;
    for (size_t i = 0; i < kFloats; i += 4) {
      bool same = true, quarter = true;
      for (int c = 0; c < 3; ++c) {
        same = same && out[i + c] == out[kFloats + i + c];
        quarter = quarter && std::fabs(out[i + c] - 0.25f * out[kFloats + i + c]) <= 1e-6f;
      }
      spared += same;
      scaled += quarter;
      ASSERT_TRUE(same || quarter) << "pixel " << i / 4;
    }
    SCOPED_TRACE("lens radius " + std::to_string(size) + (c.angles[1] == 0.0f ? ", ahead" : ", behind"));
    if (size == 0.0f || c.angles[1] != 0.0f) {
      EXPECT_EQ(scaled, kWidth * kHeight);
    } else {
      // The lens spans about 2 asin(4/30) of the 1-radian view: a disc of
      // about a quarter of the height across, in the middle of the frame.
      EXPECT_GT(spared, 10);
      EXPECT_GT(scaled, kWidth * kHeight / 2);
      const size_t middle = (static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
      EXPECT_EQ(out[middle], out[kFloats + middle]) << "the middle pixel looks through the lens";
    }
  }
}

// Nothing hit (depth 1): looking at the sphere the hologram shows on its far
// side; looking away both intersections lie behind the camera and nothing may
// be drawn, or the hologram would appear mirrored.
TEST(CoreOverlay, HologramOnlyAheadOfTheCamera) {
  SCENE_REQUIRE_GL();
  for (bool facing : {true, false}) {
    OverlayRun run{kFront, facing ? kAtCentre : kAway};
    run.depth = 1.0f;
    const std::vector<float> out = runOverlay(run);
    ASSERT_EQ(out.size(), 2 * kFloats);
    int changed = 0;
    for (size_t i = 0; i < kFloats; i += 4)
      changed += out[i] != out[kFloats + i] || out[i + 1] != out[kFloats + i + 1] || out[i + 2] != out[kFloats + i + 2];
    if (facing)
      EXPECT_GT(changed, kWidth * kHeight / 10) << "facing the sphere";
    else
      EXPECT_EQ(changed, 0) << "sphere behind the camera";
  }
}

// The overlay's beam solve on its own: a beam along the camera ray, one
// parallel to it 1 unit aside, and one crossing it at right angles.
TEST(CoreOverlay, ParallelBeamApproachIsFromItsOrigin) {
  SCENE_REQUIRE_GL();
  std::vector<std::string> texts =
      testgl::programTextsBefore(player::kCoreSphereOverlayProgram, shaders::kTextCoreSphereOverlay);
  texts.push_back("#define main overlayMain\n");
  texts.push_back(testgl::entry(shaders::kTextCoreSphereOverlay));
  texts.push_back("#undef main\n");
  const std::string body =
      "const vec3 kBeamOrigin[3] = vec3[](vec3(0, 0, 5), vec3(1, 0, 5), vec3(-3, 0, 4));\n"
      "const vec3 kBeamDir[3] = vec3[](vec3(0, 0, 1), vec3(0, 0, -1), vec3(1, 0, 0));\n"
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  float s, r;\n"
      "  Ray ray = Ray(vec3(0.0), vec3(0.0, 0.0, 1.0));\n"
      "  a = vec4(BeamApproach(kBeamOrigin[i], kBeamDir[i], ray, s, r), s, r, 1.0);\n"
      "  b = vec4(0.0);\n"
      "}\n";
  const auto r = sceneprobe::runProbe(texts, body, 3);
  ASSERT_EQ(r.size(), 3u);
  const float expected[3][3] = {{0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 5.0f}, {0.0f, 3.0f, 4.0f}};  // distance, s, r
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[i].a[c], expected[i][c], 1e-5f) << "beam " << i << ", value " << c;
}

}  // namespace
