// Fixtures for the shader-base tests: test programs made of string-table
// texts plus a test body that evaluates one case per pixel, over the test
// scene and camera of harness/shader_scene.h.
#pragma once

#include <string>
#include <vector>

#include "harness/glsl_probe.h"
#include "harness/shader_scene.h"

// Skips the test when no headless GL context can be opened.
#define SHBASE_REQUIRE_GL() TESTGL_REQUIRE_CONTEXT()

namespace shbase {

// Called with the program in use before drawing, to set uniforms.
using Setup = testgl::ProbeSetup;

// The harness probe with one output (harness/glsl_probe.h): the body defines
// `vec4 probe(int i)`, run for i = 0..count-1. A program that does not link
// fails the current test with the driver log and returns an empty vector.
std::vector<Vec4> runProbe(const std::vector<std::string>& texts, const std::string& body, int count,
                           const Setup& setup = {});

}  // namespace shbase
