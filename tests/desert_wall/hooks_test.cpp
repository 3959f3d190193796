// The bump and material hooks at hand-picked material ids: the shared seam
// relief hands the drone the same lookup its own relief makes, the eye glows
// only with the lasers on, and a tube core's pulse sits where its sine peaks.
#include <gtest/gtest.h>

#include <cmath>

#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

// Up to the material text: prelude, defines, libraries, drone, font, field, bump, materials.
std::vector<std::string> hookTexts() {
  return testgl::programTexts(player::kDesertWallSceneProgram, shaders::kTextDesertWallMaterials);
}

float gLaser = 0.0f;
void setLaser(const testgl::Program& program) {
  testgl::setUniform(program, "uLaserIntensity", {gLaser});
  testgl::setUniform(program, "uBeats", {0.0f});
  testgl::setUniform(program, "uResolution", {64.0f, 1.0f});
}

TEST(DesertHooks, DroneSeamsMatchTheDroneRelief) {
  SCENE_REQUIRE_GL();
  // Seam band, rear band, worn rim, clean face, a point on the flank.
  const std::string body =
      "const vec3 kP[6] = vec3[](vec3(0.9, 0.3, -0.2), vec3(-0.5, 0.7, -0.5), vec3(0.3, -0.6, 0.5),\n"
      "                          vec3(0.1, 0.2, 0.9), vec3(-0.95, -0.1, 0.1), vec3(0.2, 0.9, -0.72));\n"
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  a = vec4(SeamRelief(kP[i], true), GetDroneRelief(kP[i]), 0.0, 0.0);\n"
      "  b = vec4(0.0);\n"
      "}\n";
  const auto results = sceneprobe::runProbe(hookTexts(), body, 6, setLaser);
  ASSERT_EQ(results.size(), 6u);
  int raised = 0;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(results[i].a[0], results[i].a[1]) << "point " << i;
    raised += results[i].a[1] != 0.0f;
  }
  EXPECT_GE(raised, 3) << "most points carry some relief";
}

TEST(DesertHooks, EyeGlowAndTubePulse) {
  SCENE_REQUIRE_GL();
  // Material 17 (eye) and 14 (tube core, r = 0: pulse where sin(z / 4) >= 0.95).
  const std::string body =
      "const vec4 kId[3] = vec4[](vec4(0.0, 0.0, 0.0, 17.0), vec4(0.0, 0.0, 6.2831853, 14.0),\n"
      "                           vec4(0.0, 0.0, 0.0, 14.0));\n"
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  Hit hit;\n"
      "  hit.ray = Ray(vec3(0.0), vec3(0.0, 0.0, 1.0));\n"
      "  hit.point = vec3(0.0, 0.0, 140.0);\n"
      "  hit.normal = vec3(0.0, 0.0, -1.0);\n"
      "  hit.materialId = kId[i];\n"
      "  hit.totalDistance = 5.0;\n"
      "  Material m = GetMaterial(hit);\n"
      "  a = vec4(m.additive, m.specularity);\n"
      "  b = vec4(m.albedo, 0.0);\n"
      "}\n";
  const float cyan[3] = {80.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f};
  for (float laser : {0.0f, 1.0f}) {
    gLaser = laser;
    const auto results = sceneprobe::runProbe(hookTexts(), body, 3, setLaser);
    ASSERT_EQ(results.size(), 3u);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(results[0].a[c], cyan[c] * 2.0f * laser, 1e-5f) << "eye, laser " << laser;
      EXPECT_NEAR(results[0].b[c], cyan[c], 1e-5f) << "eye albedo";
      EXPECT_NEAR(results[1].a[c], cyan[c] * 5.0f, 1e-4f) << "pulse at its peak";
      EXPECT_EQ(results[2].a[c], 0.0f) << "no pulse at z = 0";
    }
    EXPECT_EQ(results[0].a[3], 1.0f) << "eye specularity";
  }
}

}  // namespace
