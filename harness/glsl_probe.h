// A GLSL probe for the tests: evaluates a test body once per case, each case
// in its own pixel of a small float target with one to three outputs, and
// reads the values back. No GoogleTest here: a program that does not link
// comes back as its driver log for the caller to report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness/gl_harness.h"

namespace testgl {

// Called with the program in use before drawing, to set uniforms.
using ProbeSetup = std::function<void(const Program&)>;

// Builds texts + body + a main that runs case i = 0..count-1 and returns one
// image per output, 4 floats per case (case i at [4i..4i+3]). With one output
// the body defines `vec4 probe(int i)`; with two or three,
// `void probe(int i, out vec4 o0, out vec4 o1[, out vec4 o2])`. Returns an
// empty vector with the driver log in *log when the program does not link.
std::vector<std::vector<float>> runProbe(const std::vector<std::string>& texts, const std::string& body, int count,
                                         int outputs, const ProbeSetup& setup, std::string* log);

}  // namespace testgl
