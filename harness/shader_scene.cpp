// The shader-base test scene: the base library texts, a pinhole camera in the
// prelude's uniform layout with its CPU ray, and the sphere-over-plane scene
// assembled from string-table texts and the two fixture files beside this one.
#include "harness/shader_scene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/gl_api.h"
#include "shaders/string_table_names.h"

namespace shbase {

using namespace platform;

std::vector<std::string> baseTexts() {
  return testgl::entries({shaders::kTextPrelude, shaders::kTextSdfLibrary, shaders::kTextNoiseLibrary});
}

namespace {

Vec3 normalized(Vec3 v) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / l, v[1] / l, v[2] / l};
}

Vec3 cross(Vec3 a, Vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

}  // namespace

Camera lookAlong(Vec3 eye, Vec3 forward, Vec3 up, float fovYDegrees, float aspect) {
  const Vec3 f = normalized(forward);
  const Vec3 r = normalized(cross(up, f));
  const Vec3 u = cross(f, r);
  Camera camera{};
  // Column j (floats 4j..4j+3) holds component j of right, up and forward, so
  // that d * mat3(uV) = right * d.x + up * d.y + forward * d.z.
  for (int j = 0; j < 3; ++j) {
    camera.v[4 * j + 0] = r[j];
    camera.v[4 * j + 1] = u[j];
    camera.v[4 * j + 2] = f[j];
    camera.v[4 * j + 3] = 0.0f;
  }
  camera.v[12] = eye[0];
  camera.v[13] = eye[1];
  camera.v[14] = eye[2];
  camera.v[15] = 1.0f;
  const float ty = std::tan(fovYDegrees * 3.14159265f / 360.0f);
  const float tx = ty * aspect;
  const float corners[4][2] = {{-tx, -ty}, {tx, -ty}, {-tx, ty}, {tx, ty}};
  for (int k = 0; k < 4; ++k) {
    camera.frustum[4 * k + 0] = corners[k][0];
    camera.frustum[4 * k + 1] = corners[k][1];
    camera.frustum[4 * k + 2] = 1.0f;
    camera.frustum[4 * k + 3] = 0.0f;
  }
  return camera;
}

void setCamera(const testgl::Program& program, const Camera& camera) {
  gl.UseProgram(program.handle);
  gl.UniformMatrix4fv(gl.GetUniformLocation(program.handle, "uV"), 1, 0, camera.v);
  gl.UniformMatrix4fv(gl.GetUniformLocation(program.handle, "uFrustum"), 1, 0, camera.frustum);
}

CpuRay pixelRay(const Camera& camera, int x, int y, int width, int height) {
  const float u = (x + 0.5f) / width;
  const float v = (y + 0.5f) / height + 0.5f / height;
  const float* F = camera.frustum;
  Vec3 d;
  for (int c = 0; c < 3; ++c) {
    const float bottom = F[c] + (F[4 + c] - F[c]) * u;
    const float top = F[8 + c] + (F[12 + c] - F[8 + c]) * u;
    d[c] = bottom + (top - bottom) * v;
  }
  Vec3 world;
  for (int j = 0; j < 3; ++j)
    world[j] = d[0] * camera.v[4 * j] + d[1] * camera.v[4 * j + 1] + d[2] * camera.v[4 * j + 2];
  return {{camera.v[12], camera.v[13], camera.v[14]}, normalized(world)};
}

std::string fixture(const char* name) {
  const std::string path = std::string(DEMO_SOURCE_DIR) + "/harness/" + name;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().empty()) {
    // A checkout without the scene's files cannot run a scene test or bench.
    std::fprintf(stderr, "missing or empty scene fixture %s\n", path.c_str());
    std::abort();
  }
  return text.str();
}

std::vector<std::string> sceneTexts(bool withMain) {
  std::vector<std::string> texts = testgl::entries(
      {shaders::kTextPrelude, shaders::kTextDesertWallDefines, shaders::kTextSdfLibrary, shaders::kTextNoiseLibrary});
  texts.push_back(fixture("sphere_scene_hooks.glsl"));
  for (const std::string& t : testgl::entries({shaders::kTextLighting, shaders::kTextNewline})) texts.push_back(t);
  texts.push_back(fixture("sphere_scene_lighting.glsl"));
  texts.push_back(testgl::entry(shaders::kTextRaymarchTrace));
  if (withMain) texts.push_back(testgl::entry(shaders::kTextRaymarchMain));
  return texts;
}

Camera sceneCamera(float aspect) { return lookAlong({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 60.0f, aspect); }

}  // namespace shbase
