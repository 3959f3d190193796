// The ray-marching frame on the test scene (sphere over a plane, one mirror
// material): the three outputs of misses and hits against the analytic
// scene, where reflections are traced, the step-limit candidate, occlusion,
// bump and shake.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl_api.h"
#include "tests/shader_base/probe.h"

using shbase::Vec3;
using shbase::Vec4;

namespace {

constexpr int kSize = 32;
constexpr float kFogColor[3] = {0.1f, 0.2f, 0.3f};

float dot3(Vec3 a, Vec3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 along(Vec3 o, Vec3 d, float t) { return {o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t}; }

// What the analytic scene shows along one camera ray.
struct Expected {
  enum Kind { Miss, Sphere, Plane, Unclear } kind = Miss;
  float distance = 0;
  Vec3 point{}, normal{};
};

Expected analyticHit(Vec3 o, Vec3 d) {
  Expected e;
  const Vec3 oc = {o[0], o[1] - 0.5f, o[2] - 4.0f};
  const float b = dot3(oc, d);
  const float closest2 = dot3(oc, oc) - b * b;  // squared distance of the line from the centre
  float tPlane = d[1] < 0 ? (-1.0f - o[1]) / d[1] : 1e9f;
  if (std::fabs(std::sqrt(closest2) - 1.0f) < 0.08f) return {Expected::Unclear};  // silhouette
  if (closest2 < 1.0f) {
    e.kind = Expected::Sphere;
    e.distance = -b - std::sqrt(1.0f - closest2);
    e.point = along(o, d, e.distance);
    e.normal = {e.point[0], e.point[1] - 0.5f, e.point[2] - 4.0f};
    // Near the plane the normal taps see both parts.
    if (tPlane < e.distance || e.point[1] < -0.2f) return {Expected::Unclear};
    return e;
  }
  // The march stops within the pixel cone (0.000354 x t off the surface),
  // which at grazing angles is far along the ray, and may end on the step
  // limit; so only steep plane hits and clear misses are checked.
  if (tPlane > 12.0f && tPlane < 105.0f) return {Expected::Unclear};
  if (tPlane < 12.0f) {
    e.kind = Expected::Plane;
    e.distance = tPlane;
    e.point = along(o, d, tPlane);
    e.normal = {0, 1, 0};
    const Vec3 pc = {e.point[0], e.point[1] - 0.5f, e.point[2] - 4.0f};
    if (std::sqrt(dot3(pc, pc)) - 1.0f < 0.3f) return {Expected::Unclear};
  }
  return e;
}

struct SceneImages {
  std::vector<float> colour, reflection, normal;
  const float* at(const std::vector<float>& image, int x, int y) const { return &image[(y * kSize + x) * 4]; }
};

// Draws the whole scene program (with its main) over a 32 x 32 three-output target.
SceneImages renderScene(const shbase::Setup& setup = {}) {
  testgl::Program program = testgl::compileProgram(shbase::sceneTexts(true));
  EXPECT_TRUE(program.linked) << program.log;
  testgl::Target target = testgl::makeTarget(kSize, kSize, 3);
  shbase::setCamera(program, shbase::sceneCamera(1.0f));
  if (setup) setup(program);
  testgl::draw(program, target);
  SceneImages images{testgl::readTarget(target, 0), testgl::readTarget(target, 1), testgl::readTarget(target, 2)};
  platform::gl.DeleteProgram(program.handle);
  return images;
}

}  // namespace

TEST(SceneFrame, MissesAndHitsWriteTheirThreeOutputs) {
  SHBASE_REQUIRE_GL();
  const SceneImages s = renderScene();
  const shbase::Camera camera = shbase::sceneCamera(1.0f);
  int counts[3] = {};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const shbase::CpuRay ray = shbase::pixelRay(camera, x, y, kSize, kSize);
      const Expected e = analyticHit(ray.origin, ray.direction);
      const float* c = s.at(s.colour, x, y);
      const float* n = s.at(s.normal, x, y);
      const std::string where = "pixel " + std::to_string(x) + "," + std::to_string(y);
      if (e.kind == Expected::Unclear) continue;
      ++counts[e.kind];
      if (e.kind == Expected::Miss) {
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(c[k], kFogColor[k]) << where;
        EXPECT_EQ(c[3], 100.0f) << where;
        EXPECT_EQ(n[0], 0.0f) << where;
        EXPECT_EQ(n[1], 0.0f) << where;
        EXPECT_EQ(n[2], 0.0f) << where;
        EXPECT_EQ(n[3], 1.0f) << where;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s.at(s.reflection, x, y)[k], 0.0f) << where;
        continue;
      }
      EXPECT_NEAR(c[3], e.distance, 5e-3f * e.distance) << where;
      EXPECT_NEAR(n[3], c[3] / 100.0f, 1e-6f) << where;
      const Vec3 normal = {n[0], n[1], n[2]};
      EXPECT_NEAR(dot3(normal, normal), 1.0f, 1e-4f) << where;
      EXPECT_GT(dot3(normal, e.normal), 0.99f) << where;
      // Unfogged shade = occlusion x albedo: the part's own albedo ratios show.
      const float fog = c[3] / 100.0f;
      float shade[3];
      for (int k = 0; k < 3; ++k) shade[k] = (c[k] - fog * kFogColor[k]) / (1.0f - fog);
      const int bright = e.kind == Expected::Sphere ? 0 : 1;
      EXPECT_NEAR(shade[bright] / shade[2], 4.0f, 1e-2f) << where;
      EXPECT_GT(shade[bright], 0.0f) << where;
      EXPECT_LE(shade[bright], 0.8f + 1e-5f) << where;
    }
  // The fixture shows all three kinds in quantity.
  EXPECT_GT(counts[Expected::Miss], 100);
  EXPECT_GT(counts[Expected::Sphere], 60);
  EXPECT_GT(counts[Expected::Plane], 100);
}

TEST(SceneFrame, ReflectionsOnlyOnSamplePixelsOfReflectiveMaterials) {
  SHBASE_REQUIRE_GL();
  const SceneImages s = renderScene();
  const shbase::Camera camera = shbase::sceneCamera(1.0f);
  int misses = 0, hits = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const shbase::CpuRay ray = shbase::pixelRay(camera, x, y, kSize, kSize);
      const Expected e = analyticHit(ray.origin, ray.direction);
      const float* r = s.at(s.reflection, x, y);
      const std::string where = "pixel " + std::to_string(x) + "," + std::to_string(y);
      const bool sample = x % 4 == 0 && y % 4 == 0;
      if (!sample || e.kind == Expected::Plane || e.kind == Expected::Miss) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r[k], 0.0f) << where;
        continue;
      }
      if (e.kind != Expected::Sphere) continue;
      // Mirror ray from the sphere: up into the fog, or down onto the plane.
      const float dn = dot3(ray.direction, e.normal);
      const Vec3 m = {ray.direction[0] - 2 * dn * e.normal[0], ray.direction[1] - 2 * dn * e.normal[1],
                      ray.direction[2] - 2 * dn * e.normal[2]};
      const float tPlane = m[1] < 0 ? (-1.0f - e.point[1]) / m[1] : 1e9f;
      if (m[1] > 0.1f || tPlane > 50.0f) {
        ++misses;
        // Tint 1 (metallicity 0, reflectivity 1) times the fog colour; blur 0.5 x saturate(40 x 0.08).
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(r[k], kFogColor[k]) << where;
        EXPECT_FLOAT_EQ(r[3], 0.5f) << where;
      } else if (m[1] < -0.1f && tPlane > 1.2f && tPlane < 30.0f) {  // beyond REFL_NEAR
        ++hits;
        EXPECT_NEAR(r[3], 0.5f * std::min(1.0f, tPlane * 0.08f), 0.02f) << where;
        EXPECT_GT(r[1], r[0]) << where;  // the green plane
      }
    }
  EXPECT_GE(misses, 2);
  EXPECT_GE(hits, 2);
}

TEST(SceneFrame, TraceTakesTheBestCandidateWhenTheStepsRunOut) {
  SHBASE_REQUIRE_GL();
  // A ray passing 0.01 above the top of the sphere, parallel to the plane:
  // with 60 steps the march ends near z = 42, far past the sphere, so the hit
  // is the closest approach near z = 4; with 200 steps it reaches FAR. The
  // narrow camera keeps the normal taps (one pixel footprint) small.
  const auto r =
      shbase::runProbe(shbase::sceneTexts(false), R"(
vec4 probe(int i) {
  Ray grazing = Ray(vec3(0.0, 1.51, 0.0), vec3(0.0, 0.0, 1.0));
  Ray straight = Ray(vec3(0.0, 0.5, 0.5), vec3(0.0, 0.0, 1.0));
  if (i == 0) { Hit h = Trace(grazing, 60, NEAR, FAR); return vec4(h.totalDistance, h.point.z, h.materialId.w, h.point.y); }
  if (i == 1) { Hit h = Trace(grazing, 200, NEAR, FAR); return vec4(h.totalDistance, length(h.normal), length(h.point), h.materialId.w); }
  Hit h = Trace(straight, 200, NEAR, FAR);
  return vec4(h.totalDistance, h.normal.z, h.materialId.w, h.point.z);
})",
                       3, [](const testgl::Program& p) {
                         shbase::setCamera(p, shbase::lookAlong({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.1f, 3.0f));
                       });
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[0][0], 4.03f, 0.05f);
  EXPECT_NEAR(r[0][1], 4.0f, 0.05f);
  EXPECT_EQ(r[0][2], 1.0f);
  EXPECT_NEAR(r[0][3], 1.51f, 1e-5f);
  const Vec4 miss = {100.0f, 0.0f, 0.0f, 0.0f};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(r[1][c], miss[c]) << "component " << c;
  // Head-on, 2.5 units to the surface: the refinement leaves the point 0.002
  // short while the distance takes two further full samples of 0.002.
  EXPECT_NEAR(r[2][0], 2.5f + 0.004f, 5e-4f);
  EXPECT_NEAR(r[2][1], -1.0f, 1e-3f);
  EXPECT_EQ(r[2][2], 1.0f);
  EXPECT_NEAR(r[2][3], 3.0f - 0.002f, 5e-4f);
}

TEST(SceneFrame, ShadeOccludesAlongTheNormalAndReportsTheReflectionTint) {
  SHBASE_REQUIRE_GL();
  // Plane points seen from above: under the sphere the five taps (0.15 .. 9
  // units up, AO_RADIUS 3) find the sphere at 0.6, 1.5, 4.5 and 9 units:
  // occlusion 1 x 0.5 x 0.7 x (1 - 0.2 x 5/9) x (1 - 0.1 x 2.5/9) = 0.302469.
  // Far from the sphere nothing occludes. The sphere point reports its tint.
  const auto r = shbase::runProbe(shbase::sceneTexts(false), R"(
Hit planeHit(vec3 point, float material) {
  Hit h;
  h.ray = Ray(point + vec3(0, 6, 0), vec3(0, -1, 0));
  h.point = point;
  h.normal = vec3(0, 1, 0);
  h.materialId = vec4(point, material);
  h.totalDistance = 6.0;
  return h;
}
vec4 probe(int i) {
  vec4 reflectivity;
  if (i == 0) return vec4(Shade(planeHit(vec3(0, -1, 4), 2.0), reflectivity), 0);
  if (i == 1) return vec4(Shade(planeHit(vec3(30, -1, 0), 2.0), reflectivity), 0);
  if (i == 2) { Shade(planeHit(vec3(30, -1, 0), 2.0), reflectivity); return reflectivity; }
  Shade(planeHit(vec3(30, -1, 0), 1.0), reflectivity);
  return reflectivity;
})",
                                  4);
  ASSERT_EQ(r.size(), 4u);
  const float ao = 0.5f * 0.7f * (1 - 0.2f * 5 / 9) * (1 - 0.1f * 2.5f / 9);
  const Vec4 expected[4] = {
      {0.2f * ao, 0.8f * ao, 0.2f * ao, 0}, {0.2f, 0.8f, 0.2f, 0}, {0, 0, 0, 0.3f}, {1, 1, 1, 0.5f}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(r[i][c], expected[i][c], 1e-5) << "case " << i << " component " << c;
}

TEST(SceneFrame, BumpTiltsTheNormalButLeavesTheDistances) {
  SHBASE_REQUIRE_GL();
  const SceneImages flat = renderScene();
  const SceneImages bumped = renderScene([](const testgl::Program& p) { testgl::setUniform(p, "uBumpSlope", {1.0f}); });
  const shbase::Camera camera = shbase::sceneCamera(1.0f);
  int planePixels = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      EXPECT_EQ(flat.at(flat.colour, x, y)[3], bumped.at(bumped.colour, x, y)[3]);
      const shbase::CpuRay ray = shbase::pixelRay(camera, x, y, kSize, kSize);
      if (analyticHit(ray.origin, ray.direction).kind != Expected::Plane) continue;
      ++planePixels;
      // Height slope 1 along x: the plane's normal becomes (1, 1, 0) / sqrt 2.
      const float* n = bumped.at(bumped.normal, x, y);
      EXPECT_NEAR(n[0], std::sqrt(0.5f), 1e-3f);
      EXPECT_NEAR(n[1], std::sqrt(0.5f), 1e-3f);
    }
  EXPECT_GT(planePixels, 100);
}

TEST(SceneFrame, ShakeZeroGivesThePlainRayAtAnyBeat) {
  SHBASE_REQUIRE_GL();
  auto at = [](float beats, float shake) {
    return renderScene([=](const testgl::Program& p) {
      testgl::setUniform(p, "uBeats", {beats});
      testgl::setUniform(p, "uShake", {shake});
    });
  };
  const SceneImages still0 = at(0.0f, 0.0f), still1 = at(5.3f, 0.0f), shaken = at(5.3f, 2.0f);
  EXPECT_EQ(still0.colour, still1.colour);
  EXPECT_EQ(still0.normal, still1.normal);
  EXPECT_NE(still1.colour, shaken.colour);
}
