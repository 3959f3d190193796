/*
 * Gives scene tests their inputs on the GPU and brings the pixels back as floats. runProbe and
 * runOverlay each draw through the testgl harness and read the result, one per case and the other
 * per pixel. vec3Array writes test points as GLSL source that can go into a probe's text, and
 * setCamera fills the camera uniforms of a program, so it fits inside a probe's setup step or
 * before an overlay draw.
 */
#include "tests/support/scene_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "harness/glsl_probe.h"
#include "platform/gl_api.h"
#include "player/animation.h"

namespace sceneprobe {

using namespace platform;

std::vector<ProbeResult> runProbe(const std::vector<std::string>& texts, const std::string& body, int count,
                                  void (*setup)(const testgl::Program&)) {
  std::string log;
  // The 2 asks for two output images. An empty list means the program did not link, and the caller
  // then gets an empty vector, so it must check the size before indexing.
  const std::vector<std::vector<float>> images = testgl::runProbe(texts, body, count, 2, setup, &log);
  if (images.empty()) {
    ADD_FAILURE() << "probe program does not link:\n" << log;
    return {};
  }
  std::vector<ProbeResult> results(count);
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) {
      // Each image holds four floats per case in a row: component 1 of case 3 is at 3 * 4 + 1 =
      // 13.
      results[i].a[c] = images[0][static_cast<size_t>(i) * 4 + c];
      results[i].b[c] = images[1][static_cast<size_t>(i) * 4 + c];
    }
  return results;
}

// Nine significant digits bring a float back exactly. Whole values print without a point, as in
// vec3(1, 0, 0), which the GLSL constructor converts. The list must not be empty, as GLSL has no
// arrays of length zero.
std::string vec3Array(const char* name, const std::vector<Vec3>& points) {
  std::string text = "const vec3 " + std::string(name) + "[" + std::to_string(points.size()) + "] = vec3[](";
  char item[96];
  for (size_t i = 0; i < points.size(); ++i) {
    std::snprintf(item, sizeof item, "%svec3(%.9g, %.9g, %.9g)", i ? ", " : "", points[i][0], points[i][1],
                  points[i][2]);
    text += item;
  }
  return text + ");\n";
}

void setCamera(const testgl::Program& program, Vec3 origin, Vec3 angles, float aspect) {
  // P = Y(yaw) X(pitch) Z(roll), rows written into m[4i + j] as the player does.
  const float ca = std::cos(angles[0]), sa = std::sin(angles[0]);
  const float cb = std::cos(angles[1]), sb = std::sin(angles[1]);
  const float cg = std::cos(angles[2]), sg = std::sin(angles[2]);
  const float X[3][3] = {{1, 0, 0}, {0, ca, sa}, {0, -sa, ca}};
  const float Y[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
  const float Z[3][3] = {{cg, sg, 0}, {-sg, cg, 0}, {0, 0, 1}};
  float XZ[3][3] = {}, P[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) XZ[i][j] += X[i][k] * Z[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) P[i][j] += Y[i][k] * XZ[k][j];
  float view[16] = {};
  // The upload does not transpose, so GL takes each run of four floats as a column: row i of P
  // becomes column i of uV, and the origin in elements 12 to 14 becomes the translation column.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) view[4 * i + j] = P[i][j];
  view[12] = origin[0];
  view[13] = origin[1];
  view[14] = origin[2];
  view[15] = 1.0f;
  player::PlayerState state;
  // buildFrustum takes a size in whole pixels, so the aspect ratio is rounded to thousandths: 16/9
  // becomes 1778 x 1000.
  player::buildFrustum(state, static_cast<int>(std::lround(aspect * 1000.0f)), 1000);
  // glUniform calls write to the program in use, so `program` must be current when this is called.
  gl.UniformMatrix4fv(gl.GetUniformLocation(program.handle, "uV"), 1, 0, view);
  gl.UniformMatrix4fv(gl.GetUniformLocation(program.handle, "uFrustum"), 1, 0, state.frustumMatrix);
}

std::vector<float> runOverlay(const testgl::Program& program, int width, int height, float depth, float scratch) {
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<float> colour(pixels * 4), normal(pixels * 4), flat(4 * 4 * 4, 0.5f);
  for (size_t i = 0; i < pixels; ++i) {
    colour[i * 4 + 0] = 0.2f + 0.001f * static_cast<float>(i);
    colour[i * 4 + 1] = 0.3f;
    colour[i * 4 + 2] = 0.4f;
    // Pixels 0, 7 and 14 get 100; pixel 1 gets 0.87 and pixel 2 gets 1.24, so a shader that
    // samples a neighbour by mistake shows up.
    colour[i * 4 + 3] = i % 7 == 0 ? 100.0f : 0.37f * static_cast<float>(i) + 0.5f;
    normal[i * 4 + 2] = 1.0f;
    normal[i * 4 + 3] = depth;
  }
  // The order here is the order in which draw receives the inputs.
  const unsigned inputs[4] = {testgl::makeTexture(width, height, colour), testgl::makeTexture(4, 4, flat),
                              testgl::makeTexture(width, height, normal),
                              testgl::makeTexture(4, 4, std::vector<float>(4 * 4 * 4, scratch), true)};
  testgl::Target target = testgl::makeTarget(width, height, 1);
  testgl::draw(program, target, {inputs[0], inputs[1], inputs[2], inputs[3]});
  std::vector<float> out = testgl::readTarget(target);
  gl.DeleteTextures(4, inputs);
  gl.DeleteFramebuffers(1, &target.framebuffer);
  gl.DeleteTextures(1, target.textures);
  // The input follows the output, so for pixel i the output starts at 4 * i and the input at 4 *
  // (pixels + i). For 4 x 2 pixels the input begins at float 32.
  out.insert(out.end(), colour.begin(), colour.end());
  return out;
}

}  // namespace sceneprobe
