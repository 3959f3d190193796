// Fixtures of the scene tests (a scene's texts come from the harness's
// programTexts and entries): a probe that evaluates GLSL per pixel into two outputs, and a camera set
// from position and angles the way the player builds it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "harness/gl_harness.h"

#define SCENE_REQUIRE_GL() TESTGL_REQUIRE_CONTEXT()

namespace sceneprobe {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

// The harness probe with two outputs (harness/glsl_probe.h): the body defines
// `void probe(int i, out vec4 a, out vec4 b)`, run for i = 0..count-1, and
// (a, b) come back per case. The caller's uniforms are set by `setup` with the
// program in use. A program that does not link fails the current test.
struct ProbeResult {
  Vec4 a, b;
};
std::vector<ProbeResult> runProbe(const std::vector<std::string>& texts, const std::string& body, int count,
                                  void (*setup)(const testgl::Program&) = nullptr);

// GLSL text declaring `const vec3 name[n]` with the points, at full float precision.
std::string vec3Array(const char* name, const std::vector<Vec3>& points);

// Sets uV and uFrustum for a camera at `origin` with pitch, yaw and roll in
// radians (the uAngles convention), for a target of the given aspect ratio.
void setCamera(const testgl::Program& program, Vec3 origin, Vec3 angles, float aspect);

// Draws an overlay program over a width x height target on synthetic inputs:
// [0] a colour image with a distinct ray distance per pixel in alpha (FAR on
// every seventh pixel), [1] a flat noise-sheet stand-in, [2] a normal image
// with parametric depth `depth` everywhere, [3] a flat, repeating
// scratch-vector stand-in of value `scratch`. The caller has set the
// program's other uniforms. Returns the output followed by the colour input
// (4 floats per pixel each).
std::vector<float> runOverlay(const testgl::Program& program, int width, int height, float depth, float scratch = 0.5f);

}  // namespace sceneprobe
