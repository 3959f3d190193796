// Shared by the post test files: skip without a GL context, and compare
// pixels with a tolerance that names the pixel on failure.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness/post_fixture.h"
#include "player/project_tables.h"

#define REQUIRE_GL() TESTGL_REQUIRE_CONTEXT()

namespace posttest {

// Builds a post program and fails the test with the driver log if it does not link.
inline testgl::Program linkedPost(int program) {
  testgl::Program built = buildPost(program);
  EXPECT_TRUE(built.linked) << "program " << program << ":\n" << built.log;
  return built;
}

inline testgl::Program linkedTexts(const std::vector<std::string>& texts) {
  testgl::Program built = testgl::compileProgram(texts);
  EXPECT_TRUE(built.linked) << built.log;
  return built;
}

inline void expectNear(const Rgba& actual, const Rgba& expected, float tolerance, const std::string& where,
                       int channels = 4) {
  for (int k = 0; k < channels; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << where << " channel " << k;
}

inline std::string at(int x, int y) { return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

inline void expectImageNear(const Image& actual, const Image& expected, float tolerance, const std::string& what) {
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      expectNear(actual.at(x, y), expected.at(x, y), tolerance, what + " " + at(x, y));
}

}  // namespace posttest
