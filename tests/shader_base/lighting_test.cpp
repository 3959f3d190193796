// Lighting library on the driver: the diffuse and specular models at
// hand-worked angles, the soft-shadow march, and the light functions on a
// fixed shading point over a small field (a floor and an optional blocker).
#include <gtest/gtest.h>

#include "shaders/string_table_names.h"
#include "tests/shader_base/probe.h"

using shbase::Vec4;

namespace {

// The floor y = 0 and a blocker sphere whose distance is halved, so shadow
// marches approach it step by step instead of landing on it exactly.
const char* kShadowField = R"(
uniform vec4 uBlocker = vec4(0.0, 0.0, 0.0, -1.0);  // centre, radius (< 0: none)
float fField(vec3 point, out vec4 materialId) {
  materialId = vec4(0.0);
  float d = point.y;
  if (uBlocker.w > 0.0) d = min(d, 0.5 * (length(point - uBlocker.xyz) - uBlocker.w));
  return d;
}
)";

// A shading point at the origin on the floor, seen from straight above.
const char* kShadingPoint = R"(
Material testMaterial(float specularity, float specularRoughness) {
  return Material(vec3(0.5, 0.25, 1.0), 0.0, specularity, specularRoughness, 0.0, 0.0, 0.0, vec3(0.0));
}
LightData pointData(vec3 normal, vec3 viewDirection, Material m) {
  LightData data;
  data.hit.ray = Ray(-5.0 * viewDirection, viewDirection);
  data.hit.point = vec3(0.0);
  data.hit.normal = normal;
  data.hit.materialId = vec4(0.0);
  data.hit.totalDistance = 5.0;
  data.reflectedColor = mix(vec3(1.0), m.albedo, m.metallicity);
  data.satNdotV = saturate(dot(normal, -viewDirection));
  data.material = m;
  return data;
}
LightData fromAbove(Material m) { return pointData(vec3(0, 1, 0), vec3(0, -1, 0), m); }
)";

// The lighting library after the desert wall define block, so the scene's
// NEAR and FAR are defined as they are in a scene program.
std::vector<Vec4> lightProbe(const std::string& body, int count, Vec4 blocker = {0, 0, 0, -1}) {
  std::vector<std::string> texts = testgl::entries(
      {shaders::kTextPrelude, shaders::kTextDesertWallDefines, shaders::kTextSdfLibrary, shaders::kTextNoiseLibrary});
  texts.push_back(kShadowField);
  texts.push_back(testgl::entry(shaders::kTextLighting));
  texts.push_back(kShadingPoint);
  return shbase::runProbe(texts, body, count, [&](const testgl::Program& p) {
    testgl::setUniform(p, "uBlocker", {blocker[0], blocker[1], blocker[2], blocker[3]});
  });
}

}  // namespace

TEST(LightingModels, OrenNayarAndGgxAtHandWorkedAngles) {
  SHBASE_REQUIRE_GL();
  const auto r = lightProbe(R"(
vec4 probe(int i) {
  vec3 z = vec3(0, 0, 1);
  vec3 l = normalize(vec3(1, 0, 1)), v = normalize(vec3(-1, 0, 1));
  if (i == 0) return vec4(orenNayarDiffuse(1.0, 0.3, 0.0), orenNayarDiffuse(1.0, 1.0, 1.0), orenNayarDiffuse(1.0, 1.0, 0.5), 0);
  return vec4(ggxSpecular(1.0, 1.0, z, z, z, 0.5), ggxSpecular(1.0, 1.0, z, z, z, 1.0),
              ggxSpecular(dot(z, v), dot(z, l), z, l, v, 0.5), 0.0);
})",
                            2);
  ASSERT_EQ(r.size(), 2u);
  // Roughness 0 is Lambert; roughness 1 at normal incidence is 0.85 * 0.5^0.85.
  EXPECT_FLOAT_EQ(r[0][0], 0.3f);
  EXPECT_NEAR(r[0][1], 0.471567f, 1e-5);
  EXPECT_NEAR(r[0][2], 0.735784f, 1e-5);
  // D = a2 / (PI (NdotH^2 (a2 - 1) + 1)^2), F = 0.5 at normal incidence, visibility 1.
  EXPECT_NEAR(r[1][0], 0.636620f, 1e-5);
  EXPECT_NEAR(r[1][1], 0.159155f, 1e-5);
  EXPECT_NEAR(r[1][2], 0.815611f, 1e-5);
}

TEST(Shadow, MarchesTowardsTheLight) {
  SHBASE_REQUIRE_GL();
  const char* body = R"(
vec4 probe(int i) {
  Ray up = Ray(vec3(0.0, 1.0, 0.0), vec3(0.0, 1.0, 0.0));
  if (i == 0) return vec4(Shadow(Ray(vec3(0.0, 0.001, 0.0), up.direction), 0.0, 40.0, 64.0, 40, 1.0, 1.0, 1.0));
  if (i == 1) return vec4(Shadow(up, 0.1, 40.0, 64.0, 40, 1.0, 1.0, 1.0));
  if (i == 2) return vec4(Shadow(up, 0.1, 40.0, 2.0, 40, 1.0, 1.0, 1.0));
  return vec4(Shadow(up, 0.1, 40.0, 2.0, 40, 0.5, 2.0, 1.0));
})";
  // No blocker: a start below EPSILON is fully shadowed, everything else lit.
  const auto open = lightProbe(body, 4);
  ASSERT_EQ(open.size(), 4u);
  EXPECT_EQ(open[0][0], 0.0f);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(open[i][0], 1.0f) << "case " << i;
  // A blocker on the ray shadows fully; one beside it gives a penumbra that
  // lightens as it moves away and with lower hardness.
  const auto blocked = lightProbe(body, 4, {0, 5, 0, 1});
  ASSERT_EQ(blocked.size(), 4u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(blocked[i][0], 0.0f) << "case " << i;
  const auto nearEdge = lightProbe(body, 4, {1.2f, 5, 0, 1});
  const auto farEdge = lightProbe(body, 4, {1.6f, 5, 0, 1});
  ASSERT_EQ(nearEdge.size(), 4u);
  ASSERT_EQ(farEdge.size(), 4u);
  EXPECT_GT(nearEdge[2][0], 0.0f);
  EXPECT_LT(nearEdge[2][0], farEdge[2][0]);
  EXPECT_LT(farEdge[2][0], 1.0f);
  EXPECT_GT(nearEdge[1][0], nearEdge[2][0]);
}

TEST(Lights, AmbientRimAndSpecularOnlySurfaces) {
  SHBASE_REQUIRE_GL();
  const auto r = lightProbe(R"(
vec4 probe(int i) {
  vec3 c = vec3(2.0, 1.0, 0.5);
  vec3 view = vec3(0, 0, 1);
  if (i == 0) return vec4(AmbientLight(fromAbove(testMaterial(0.0, 0.5)), c), 0);
  if (i == 1) return vec4(AmbientLight(fromAbove(testMaterial(1.0, 0.5)), c), 0);
  if (i == 2) return vec4(RimLight(pointData(vec3(1, 0, 0), view, testMaterial(0.0, 0.5)), c, 4.0), 0);
  if (i == 3) return vec4(RimLight(pointData(vec3(0, 0, -1), view, testMaterial(0.0, 0.5)), c, 4.0), 0);
  // Specularity 1 with light, normal and eye aligned: the GGX lobe alone.
  if (i == 4) return vec4(DirectionalLight(fromAbove(testMaterial(1.0, 0.5)), vec3(0, 3, 0), c), 0);
  // Specularity 0 and Lambert: albedo x colour x cos 60 degrees.
  return vec4(DirectionalLight(fromAbove(testMaterial(0.0, 0.5)), vec3(sqrt(3.0), 1, 0), c), 0);
})",
                            6);
  ASSERT_EQ(r.size(), 6u);
  const Vec4 expected[6] = {{1, 0.25f, 0.5f, 0},
                            {0, 0, 0, 0},
                            {1, 0.25f, 0.5f, 0},
                            {0, 0, 0, 0},
                            {2 * 0.636620f, 0.636620f, 0.5f * 0.636620f, 0},
                            {0.5f, 0.125f, 0.25f, 0}};
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[i][c], expected[i][c], 1e-5) << "case " << i << " component " << c;
}

TEST(Lights, ShadowedHighlightFollowsSpecularRoughness) {
  SHBASE_REQUIRE_GL();
  // Light straight above with the blocker between: the diffuse part vanishes;
  // specularRoughness 1 keeps the whole highlight, 0 loses it.
  const char* body = R"(
vec4 probe(int i) {
  vec3 c = vec3(1.0);
  float roughness = i == 0 ? 1.0 : 0.0;
  Material partly = testMaterial(0.5, roughness);
  vec3 shadowed = DirectionalLightShadow(fromAbove(partly), vec3(0, 1, 0), c);
  vec3 open = DirectionalLight(fromAbove(partly), vec3(0, 1, 0), c);
  Material shiny = testMaterial(1.0, roughness);
  vec3 highlight = DirectionalLight(fromAbove(shiny), vec3(0, 1, 0), c);
  return vec4(shadowed.x, open.x, highlight.x, 0.0);
})";
  const auto blocked = lightProbe(body, 2, {0, 5, 0, 1});
  ASSERT_EQ(blocked.size(), 2u);
  EXPECT_NEAR(blocked[0][0], 0.5f * 0.159155f, 1e-5);  // specularity x lobe of roughness 1
  EXPECT_NEAR(blocked[0][2], 0.159155f, 1e-5);
  EXPECT_EQ(blocked[1][0], 0.0f);
  EXPECT_GT(blocked[1][1], 1.0f);  // the sharp highlight is there when unshadowed
}

TEST(Lights, ShortShadowOverloadsUseTheirOwnDefaultsNotTheScenesNearAndFar) {
  SHBASE_REQUIRE_GL();
  // The shading point lies on the floor (so a march starting at the scene's
  // NEAR of 0.001 is shadowed at once) and a blocker stands 48 units above
  // it, beyond the default far of 40 but within the scene's FAR of 100.
  const auto r = lightProbe(R"(
vec4 probe(int i) {
  LightData d = fromAbove(testMaterial(0.0, 0.5));
  vec3 up = vec3(0, 1, 0), c = vec3(1.0), lamp = vec3(0, 60, 0);
  if (i == 0) return vec4(DirectionalLightShadow(d, up, c), 0);
  if (i == 1) return vec4(DirectionalLightShadow(d, up, c, 1.0, 64.0), 0);
  if (i == 2) return vec4(DirectionalLightShadow(d, up, c, 1.0, 64.0, 40), 0);
  if (i == 3) return vec4(DirectionalLightShadow(d, up, c, 1.0, 64.0, 40, 0.1, 40.0), 0);
  if (i == 4) return vec4(DirectionalLightShadow(d, up, c, 1.0, 64.0, 40, 0.1, FAR), 0);
  if (i == 5) return vec4(DirectionalLightShadow(d, up, c, 1.0, 64.0, 40, NEAR, 40.0), 0);
  if (i == 6) return vec4(PointLightShadow(d, lamp, c, 0.0), 0);
  if (i == 7) return vec4(PointLightShadow(d, lamp, c, 0.0, 1.0, 64.0), 0);
  if (i == 8) return vec4(PointLightShadow(d, lamp, c, 0.0, 1.0, 64.0, 40), 0);
  if (i == 9) return vec4(PointLightShadow(d, lamp, c, 0.0, 1.0, 64.0, 40, 0.1, 40.0), 0);
  return vec4(PointLightShadow(d, lamp, c, 0.0, 1.0, 64.0, 40, 0.1, FAR), 0);
})",
                            11, {0, 50, 0, 1});
  ASSERT_EQ(r.size(), 11u);
  const float expected[11] = {0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0.25f, 0.25f, 0.25f, 0.25f, 0};
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(r[i][0], expected[i], 1e-6) << "case " << i;
}

TEST(Lights, PointLightsCutOffAndShadowOnlyUpToTheLight) {
  SHBASE_REQUIRE_GL();
  const char* body = R"(
vec4 probe(int i) {
  LightData d = fromAbove(testMaterial(0.0, 0.5));
  vec3 c = vec3(1.0);
  if (i == 0) return vec4(PointLight(d, vec3(0, 400, 0), c, 1.0), 0);
  if (i == 1) return vec4(PointLight(d, vec3(0, 600, 0), c, 1.0), 0);
  if (i == 2) return vec4(PointLightNoSpec(d, vec3(0, 600, 0), c, 1.0), 0);
  return vec4(PointLightShadow(d, vec3(0, 10, 0), c, 1.0), 0);
})";
  // Attenuation 1/(1 + distance): 1/401 is kept, 1/601 < EPSILON is cut to 0.
  const auto beyond = lightProbe(body, 4, {0, 20, 0, 1});
  ASSERT_EQ(beyond.size(), 4u);
  EXPECT_NEAR(beyond[0][0], 0.5f / 401.0f, 1e-7);
  EXPECT_EQ(beyond[1][0], 0.0f);
  EXPECT_EQ(beyond[2][0], 0.0f);
  EXPECT_NEAR(beyond[3][0], 0.5f / 11.0f, 1e-6);  // the blocker behind the light casts no shadow
  const auto between = lightProbe(body, 4, {0, 5, 0, 1});
  ASSERT_EQ(between.size(), 4u);
  EXPECT_EQ(between[3][0], 0.0f);
}
