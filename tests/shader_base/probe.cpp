/*
 * Reshapes the first output image of the harness probe, a flat float array, into one Vec4 per
 * case.
 */
#include "tests/shader_base/probe.h"

#include <gtest/gtest.h>

#include "harness/glsl_probe.h"

namespace shbase {

std::vector<Vec4> runProbe(const std::vector<std::string>& texts, const std::string& body, int count,
                           const Setup& setup) {
  std::string log;
  const std::vector<std::vector<float>> images = testgl::runProbe(texts, body, count, 1, setup, &log);
  if (images.empty()) {
    // ADD_FAILURE records the failure without leaving the function, so callers must check the
    // result's size before indexing.
    ADD_FAILURE() << "probe program does not link:\n" << log;
    return {};
  }
  std::vector<Vec4> results(count);
  // Four floats per case: component 1 of case 2 is at 2 * 4 + 1 = 9.
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) results[i][c] = images[0][static_cast<size_t>(i) * 4 + c];
  return results;
}

}  // namespace shbase
