// The shader-base test scene: the base library texts, a camera for the ray
// functions and the sphere-over-plane test scene. No GoogleTest here, so the
// bench links it in a build without the tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "harness/gl_harness.h"

namespace shbase {

using Vec4 = std::array<float, 4>;
using Vec3 = std::array<float, 3>;

// The prelude and the SDF and noise libraries (entries 0, 1, 2).
std::vector<std::string> baseTexts();

// A pinhole camera in the uniform layout of the prelude: uV column 3 holds the
// position, its 3x3 part turns view directions (as row vectors) into the world;
// uFrustum columns are the corner rays BL, BR, TL, TR at depth 1.
struct Camera {
  float v[16];
  float frustum[16];
};
Camera lookAlong(Vec3 eye, Vec3 forward, Vec3 up, float fovYDegrees, float aspect);
void setCamera(const testgl::Program& program, const Camera& camera);

// The world-space ray of pixel (x, y) of a width x height target as the
// prelude builds it on frame 0 (pixel centre plus half a pixel upwards).
struct CpuRay {
  Vec3 origin;
  Vec3 direction;
};
CpuRay pixelRay(const Camera& camera, int x, int y, int width, int height);

// Text of a fixture file in this folder; a missing one ends the process.
std::string fixture(const char* name);

// The test scene in scene-program text order (prelude, define block,
// libraries, hooks, lighting library, line break, lighting, frame). With
// `withMain` false the frame's main text (entry 26) is left out so a test
// body can call Trace and Shade itself.
std::vector<std::string> sceneTexts(bool withMain);

// Camera of the test scene: at the origin, looking along +z.
Camera sceneCamera(float aspect);

}  // namespace shbase
