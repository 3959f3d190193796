// The laser, haze and title overlay on synthetic inputs: the distance in alpha
// is handed on bit for bit, nothing changes with the effects off and depth 0,
// and the title plane is drawn only in front of the camera.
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

struct OverlayRun {
  Vec3 origin, angles;  // camera
  float beat;
  float laserIntensity;
  float depth;  // parametric depth of every pixel (1: sky)
};

// The overlay's output on the synthetic inputs, followed by the colour input.
std::vector<float> runOverlay(const OverlayRun& run) {
  static testgl::Program program = testgl::compileProgram(testgl::programTexts(player::kDesertWallOverlayProgram));
  EXPECT_TRUE(program.linked) << program.log;
  gl.UseProgram(program.handle);
  sceneprobe::setCamera(program, run.origin, run.angles, static_cast<float>(kWidth) / kHeight);
  testgl::setUniform(program, "uBeats", {run.beat});
  testgl::setUniform(program, "uLaserIntensity", {run.laserIntensity});
  testgl::setUniform(program, "uLaserPitch", {-0.3f});
  testgl::setUniform(program, "uLaserSpread", {0.04f});
  return sceneprobe::runOverlay(program, kWidth, kHeight, run.depth);
}

// Pixels whose rgb differs between two images of kWidth x kHeight.
int changedPixels(const float* a, const float* b) {
  int changed = 0;
  for (int i = 0; i < kWidth * kHeight; ++i)
    if (a[i * 4] != b[i * 4] || a[i * 4 + 1] != b[i * 4 + 1] || a[i * 4 + 2] != b[i * 4 + 2]) ++changed;
  return changed;
}

// Looking at the eye from beside the opening, close enough for the beams.
constexpr Vec3 kNearEye = {-3.0f, 2.0f, 138.0f};
constexpr Vec3 kTowardsEye = {0.2f, 0.25f, 0.0f};

TEST(DesertOverlay, DistanceInAlphaHandedOnUnchanged) {
  SCENE_REQUIRE_GL();
  const size_t n = static_cast<size_t>(kWidth) * kHeight * 4;
  // Before and after the haze switch at beat 88, with the title, lasers on.
  for (float beat : {50.0f, 80.0f, 95.0f}) {
    const std::vector<float> out = runOverlay({kNearEye, kTowardsEye, beat, 1.0f, 0.15f});
    ASSERT_EQ(out.size(), 2 * n);
    for (size_t i = 3; i < n; i += 4) ASSERT_EQ(out[i], out[n + i]) << "beat " << beat << ", pixel " << i / 4;
    for (size_t i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(out[i])) << "beat " << beat << ", float " << i;
  }
}

TEST(DesertOverlay, EffectsOffAtDepthZeroLeaveTheImage) {
  SCENE_REQUIRE_GL();
  const size_t n = static_cast<size_t>(kWidth) * kHeight * 4;
  const std::vector<float> out = runOverlay({kNearEye, kTowardsEye, 50.0f, 0.0f, 0.0f});
  ASSERT_EQ(out.size(), 2 * n);
  EXPECT_EQ(changedPixels(out.data(), out.data() + n), 0);
  // Control: with surfaces 15 units away the beams do reach pixels of this view.
  const std::vector<float> off = runOverlay({kNearEye, kTowardsEye, 50.0f, 0.0f, 0.15f});
  const std::vector<float> on = runOverlay({kNearEye, kTowardsEye, 50.0f, 1.0f, 0.15f});
  EXPECT_GT(changedPixels(on.data(), off.data()), 0);
}

TEST(DesertOverlay, TitleOnlyInFrontOfTheCamera) {
  SCENE_REQUIRE_GL();
  // Beat 70 has no title; before beat 88 the haze of the two beats is the same.
  struct Case {
    const char* what;
    Vec3 origin, angles;
    bool titleSeen;
  } cases[] = {
      {"looking down on the title plane", {0.3f, 7.6f, 133.5f}, {-0.8f, 0.0f, 0.0f}, true},
      // Above the title looking up and away from it: every ray rises, and
      // only the rays' backward extensions would meet the title.
      {"looking up and away", {0.3f, 5.0f, 134.0f}, {0.8f, 3.14159265f, 0.0f}, false},
  };
  const size_t n = static_cast<size_t>(kWidth) * kHeight * 4;
  for (const Case& c : cases) {
    const std::vector<float> without = runOverlay({c.origin, c.angles, 70.0f, 0.0f, 1.0f});
    const std::vector<float> with = runOverlay({c.origin, c.angles, 85.0f, 0.0f, 1.0f});
    ASSERT_EQ(with.size(), 2 * n);
    if (c.titleSeen)
      EXPECT_GT(changedPixels(with.data(), without.data()), 0) << c.what;
    else
      EXPECT_EQ(changedPixels(with.data(), without.data()), 0) << c.what;
  }
}

}  // namespace
