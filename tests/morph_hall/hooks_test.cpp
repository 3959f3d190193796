// The material hook at hand-picked material ids: the pedestal's black gloss,
// white top and black band, the blob's glow only on its outer spheres, and
// the pod's stripes finite on its axis, where the angle around it is undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gl_api.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

using namespace platform;

// Up to the material text: prelude, defines, libraries, drone, font, field, bump, materials.
std::vector<std::string> hookTexts() {
  return testgl::programTexts(player::kMorphHallSceneProgram, shaders::kTextMorphHallMaterials);
}

struct Case {
  const char* what;
  float id[4];        // materialId
  float albedo;       // expected red albedo, or -1 for any finite value
  float specularity;  // expected, or -1 for any
  bool glows;         // additive above 0
};

const Case kCases[] = {
    {"pedestal below 0.2", {0.9f, 0.1f, 0, 27}, 0.0f, 1.0f, false},
    {"pedestal above, off the band", {0.9f, 0.6f, 0, 27}, 1.0f, 0.0f, false},
    {"pedestal band", {0.9f, 0.35f, 0, 27}, 0.0f, 0.0f, false},
    {"blob core surface", {0, 1.0f, 0, 20}, -1, 0.1f, false},
    {"blob outer sphere", {0, 1.3f, 0, 20}, -1, 0.1f, true},
    {"pod axis", {0, -0.3f, 0, 21}, -1, -1, false},
};

TEST(MorphHooks, Materials) {
  SCENE_REQUIRE_GL();
  std::string ids = "const vec4 kId[" + std::to_string(std::size(kCases)) + "] = vec4[](";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const float* v = kCases[i].id;
    ids += (i ? ", vec4(" : "vec4(") + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
           std::to_string(v[2]) + ", " + std::to_string(v[3]) + ")";
  }
  const std::string body = ids +
                           ");\n"
                           "void probe(int i, out vec4 a, out vec4 b) {\n"
                           "  Hit hit;\n"
                           "  hit.ray = Ray(vec3(0.0, 1.0, -5.0), vec3(0.0, 0.0, 1.0));\n"
                           "  hit.point = vec3(0.0, 1.0, 0.0);\n"
                           "  hit.normal = vec3(0.0, 0.0, -1.0);\n"
                           "  hit.materialId = kId[i];\n"
                           "  hit.totalDistance = 5.0;\n"
                           "  Material m = GetMaterial(hit);\n"
                           "  a = vec4(m.albedo, m.specularity);\n"
                           "  b = vec4(m.additive, 0.0);\n"
                           "}\n";
  // A stripe sheet with a distinct value per texel, so a NaN coordinate would show.
  std::vector<float> sheet(16 * 16 * 4);
  for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<float>(i % 61) / 61.0f;
  static unsigned stripes = 0;
  stripes = testgl::makeTexture(16, 16, sheet, true);
  const auto results =
      sceneprobe::runProbe(hookTexts(), body, static_cast<int>(std::size(kCases)), [](const testgl::Program& program) {
        testgl::setUniform(program, "uBeats", {0.0f});
        testgl::setUniform(program, "uResolution", {64.0f, 1.0f});
        gl.ActiveTexture(GL_TEXTURE0 + 2);
        gl.BindTexture(GL_TEXTURE_2D, stripes);
        gl.Uniform1i(gl.GetUniformLocation(program.handle, "uImages[2]"), 2);
        gl.ActiveTexture(GL_TEXTURE0);
      });
  gl.DeleteTextures(1, &stripes);
  ASSERT_EQ(results.size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(results[i].a[k]) && std::isfinite(results[i].b[k])) << c.what;
    if (c.albedo >= 0.0f) {
      EXPECT_NEAR(results[i].a[0], c.albedo, 1e-5f) << c.what;
    }
    if (c.specularity >= 0.0f) {
      EXPECT_NEAR(results[i].a[3], c.specularity, 1e-5f) << c.what;
    }
    EXPECT_EQ(results[i].b[0] > 0.0f, c.glows) << c.what;
  }
}

}  // namespace
