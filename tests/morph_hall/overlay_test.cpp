// The blast-beam overlay on synthetic inputs: an exact copy with the beam
// off, the distance in alpha handed on bit for bit with it on, and rays that
// must see no beam: straight up or down (no xz part to solve with: the span
// stays finite), and pointing away from a beam that lies wholly behind the
// camera (the march starts in front of it, never behind).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/gl_api.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

using namespace platform;
using sceneprobe::Vec3;

constexpr int kWidth = 48;
constexpr int kHeight = 27;
constexpr float kBeamZ = -6.0f;

// Prelude, libraries, glyph font, define block; the overlay text follows.
std::vector<std::string> overlayTexts(bool renameMain) {
  std::vector<std::string> texts =
      testgl::programTextsBefore(player::kMorphHallOverlayProgram, shaders::kTextMorphHallOverlay);
  if (renameMain) texts.push_back("#define main overlayMain\n");
  texts.push_back(testgl::entry(shaders::kTextMorphHallOverlay));
  if (renameMain) texts.push_back("#undef main\n");
  return texts;
}

// Overlay output for a camera at `origin` with `angles`, every pixel's
// surface at parametric depth `depth`, followed by the colour input.
std::vector<float> runOverlay(Vec3 origin, Vec3 angles, float intensity, float depth) {
  static testgl::Program program = testgl::compileProgram(overlayTexts(false));
  EXPECT_TRUE(program.linked) << program.log;
  gl.UseProgram(program.handle);
  sceneprobe::setCamera(program, origin, angles, static_cast<float>(kWidth) / kHeight);
  testgl::setUniform(program, "uBeats", {160.0f});
  testgl::setUniform(program, "uBlastBeamIntensity", {intensity});
  testgl::setUniform(program, "uBlastBeamZ", {kBeamZ});
  return sceneprobe::runOverlay(program, kWidth, kHeight, depth);
}

// From beside the drone's pedestal, looking down the hall at the beam.
constexpr Vec3 kCamera = {3.0f, 1.8f, 2.0f};
constexpr Vec3 kTowardsBeam = {-0.05f, -2.6f, 0.0f};

TEST(MorphOverlay, BeamOffIsAnExactCopy) {
  SCENE_REQUIRE_GL();
  const size_t n = static_cast<size_t>(kWidth) * kHeight * 4;
  const std::vector<float> out = runOverlay(kCamera, kTowardsBeam, 0.0f, 0.5f);
  ASSERT_EQ(out.size(), 2 * n);
  EXPECT_EQ(std::memcmp(out.data(), out.data() + n, n * sizeof(float)), 0);
}

TEST(MorphOverlay, BeamOnKeepsTheDistanceInAlpha) {
  SCENE_REQUIRE_GL();
  const size_t n = static_cast<size_t>(kWidth) * kHeight * 4;
  const std::vector<float> out = runOverlay(kCamera, kTowardsBeam, 1.0f, 0.5f);
  ASSERT_EQ(out.size(), 2 * n);
  int changed = 0;
  for (size_t i = 0; i < n; i += 4) {
    ASSERT_EQ(out[i + 3], out[n + i + 3]) << "pixel " << i / 4;
    for (int c = 0; c < 3; ++c) ASSERT_TRUE(std::isfinite(out[i + c])) << "pixel " << i / 4;
    changed += out[i] != out[n + i];
  }
  EXPECT_GT(changed, 0) << "the beam is in view";
  // Behind a surface nearer than the beam (depth 0.02: 2 units) nothing shows.
  const std::vector<float> hidden = runOverlay(kCamera, kTowardsBeam, 1.0f, 0.02f);
  EXPECT_EQ(std::memcmp(hidden.data(), hidden.data() + n, n * sizeof(float)), 0);
}

TEST(MorphOverlay, RaysThatSeeNoBeam) {
  SCENE_REQUIRE_GL();
  struct Case {
    const char* what;
    Vec3 origin, direction;
    float expectedMin;  // least alpha: 0 for no beam, above 0 for the control
  };
  const Case cases[] = {
      {"straight up, inside the beam", {0.2f, 1.0f, kBeamZ}, {0, 1, 0}, 0.0f},
      {"straight down, inside the beam", {0.2f, 3.0f, kBeamZ}, {0, -1, 0}, 0.0f},
      {"straight up, beside the beam", {3.0f, 1.0f, kBeamZ}, {0, 1, 0}, 0.0f},
      {"away from the beam behind", {0.0f, 1.0f, kBeamZ + 3.0f}, {0, 0, 1}, 0.0f},
      {"control: through the beam", {0.0f, 0.2f, kBeamZ + 3.0f}, {0, 0, -1}, 1e-4f},
  };
  const std::string count = std::to_string(std::size(cases));
  std::string body = "const vec3 kO[" + count + "] = vec3[](";
  std::string dirs = "const vec3 kD[" + count + "] = vec3[](";
  char item[96];
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::snprintf(item, sizeof item, "%svec3(%.9g, %.9g, %.9g)", i ? ", " : "", cases[i].origin[0], cases[i].origin[1],
                  cases[i].origin[2]);
    body += item;
    std::snprintf(item, sizeof item, "%svec3(%.9g, %.9g, %.9g)", i ? ", " : "", cases[i].direction[0],
                  cases[i].direction[1], cases[i].direction[2]);
    dirs += item;
  }
  body += ");\n" + dirs +
          ");\n"
          "void probe(int i, out vec4 a, out vec4 b) {\n"
          "  vec2 span;\n"
          "  bool hit = BeamSpan(Ray(kO[i], kD[i]), span);\n"
          "  a = vec4(BeamAlpha(Ray(kO[i], kD[i]), 0.5), float(hit), span);\n"
          "  b = vec4(0.0);\n"
          "}\n";
  const auto results = sceneprobe::runProbe(overlayTexts(true), body, static_cast<int>(std::size(cases)),
                                            [](const testgl::Program& program) {
                                              testgl::setUniform(program, "uBeats", {160.0f});
                                              testgl::setUniform(program, "uBlastBeamIntensity", {1.0f});
                                              testgl::setUniform(program, "uBlastBeamZ", {kBeamZ});
                                            });
  ASSERT_EQ(results.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(results[i].a[k])) << c.what;
    if (c.expectedMin > 0.0f) {
      EXPECT_GT(results[i].a[0], c.expectedMin) << c.what;
    } else {
      EXPECT_EQ(results[i].a[0], 0.0f) << c.what;
    }
  }
}

}  // namespace
