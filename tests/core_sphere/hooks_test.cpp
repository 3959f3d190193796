// The material and fog hooks at hand-picked material ids, with flat sheets
// bound where the scene reads them: a shell point outside radius 18 takes the
// hull band's colour and wear, one inside takes the dark variant's colour and
// three times the band's wear (never the dark variant's alpha, its bump); the
// fog weight becomes its square root over black.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl_api.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

using namespace platform;

// Prelude, defines, libraries, drone, font, field, bump, materials, fog; then
// the probe and a main that runs it per pixel.
constexpr const char* kProbe =
    "const vec4 kId[2] = vec4[](vec4(0.0, 10.0, 15.1, 61.0), vec4(0.0, 10.0, 14.2, 61.0));\n"
    "void main() {\n"
    "  int i = int(gl_FragCoord.x);\n"
    "  Hit hit;\n"
    "  hit.ray = Ray(vec3(0.0), vec3(0.0, 0.0, 1.0));\n"
    "  hit.point = kId[i].xyz;\n"
    "  hit.normal = vec3(0.0, 0.0, -1.0);\n"
    "  hit.materialId = kId[i];\n"
    "  hit.totalDistance = 20.0;\n"
    "  Material m = GetMaterial(hit);\n"
    "  float fog = 0.25;\n"
    "  vec3 sky = FogColor(hit, fog);\n"
    "  outColor0 = vec4(m.albedo, m.metallicity);\n"
    "  outColor1 = vec4(sky, fog);\n"
    "}\n";

TEST(CoreHooks, ShellFacesAndFog) {
  SCENE_REQUIRE_GL();
  std::vector<std::string> texts = testgl::programTexts(player::kCoreSphereSceneProgram, shaders::kTextCoreSphereFog);
  texts.push_back(kProbe);
  testgl::Program program = testgl::compileProgram(texts);
  ASSERT_TRUE(program.linked) << program.log;
  const std::vector<float> grey(4 * 4 * 4, 0.5f);
  std::vector<float> band(4 * 4 * 4), dark(4 * 4 * 4);
  const float bandTexel[4] = {0.2f, 0.4f, 0.6f, 0.1f}, darkTexel[4] = {0.5f, 0.3f, 0.1f, 0.9f};
  for (int i = 0; i < 16 * 4; ++i) {
    band[i] = bandTexel[i % 4];
    dark[i] = darkTexel[i % 4];
  }
  std::vector<unsigned> inputs;
  for (int k = 0; k < 8; ++k) inputs.push_back(testgl::makeTexture(4, 4, grey, true));
  inputs.push_back(testgl::makeTexture(4, 4, band, true));  // uImages[8]: hull band sheet
  inputs.push_back(testgl::makeTexture(4, 4, dark, true));  // uImages[9]: its dark variant
  testgl::Target target = testgl::makeTarget(2, 1, 2);
  testgl::draw(program, target, inputs);
  const std::vector<float> a = testgl::readTarget(target, 0), b = testgl::readTarget(target, 1);
  gl.DeleteTextures(static_cast<int>(inputs.size()), inputs.data());
  gl.DeleteFramebuffers(1, &target.framebuffer);
  gl.DeleteTextures(2, target.textures);
  gl.DeleteProgram(program.handle);

  // Radius sqrt(10^2 + 15.1^2) = 18.11 (outer face), sqrt(10^2 + 14.2^2) = 17.37 (inner face).
  struct Face {
    const char* what;
    const float* colour;
    float wear;
  } faces[2] = {{"outer face", bandTexel, 0.1f}, {"inner face", darkTexel, 0.3f}};
  for (int i = 0; i < 2; ++i) {
    for (int c = 0; c < 3; ++c) {
      const float expected = 1.5f * faces[i].colour[c] * (1.0f - faces[i].wear) + 0.01f * faces[i].wear;
      EXPECT_NEAR(a[i * 4 + c], expected, 1e-5f) << faces[i].what << ", albedo " << c;
      EXPECT_EQ(b[i * 4 + c], 0.0f) << "black fog";
    }
    EXPECT_NEAR(a[i * 4 + 3], 0.6f + (0.5f - 0.6f) * faces[i].wear, 1e-5f) << faces[i].what << ", metallicity";
    EXPECT_FLOAT_EQ(b[i * 4 + 3], 0.5f) << "fog weight sqrt(0.25)";
  }
}

}  // namespace
