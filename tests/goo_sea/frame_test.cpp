// Whole frames of pass list 114 after the real start-up, at the doors opening,
// the ball lifted out of the goo and the ball handed to boat 1: a frame is
// bit-identical when drawn twice (another frame between), the scene pass
// writes no NaN into any of its three outputs, and the window picture is
// neither black nor white.
#include <gtest/gtest.h>

#include "harness/frame_checks.h"
#include "harness/gl_harness.h"
#include "player/project_tables.h"

namespace {

constexpr float kBeats[] = {200.0f, 230.0f, 264.5f};

TEST(GooFrame, DeterministicFiniteAndExposed) {
  TESTGL_REQUIRE_CONTEXT();
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : kBeats) {
    SCOPED_TRACE("beat " + std::to_string(beat));
    const std::vector<uint8_t> first = framecheck::frameAt(state, beat);
    ASSERT_FALSE(first.empty());
    for (int texture : player::kSceneTextures) EXPECT_EQ(framecheck::nonFiniteValues(state, texture), 0u) << texture;
    EXPECT_GT(framecheck::meanLuma(first), 30.0);
    EXPECT_LT(framecheck::meanLuma(first), 225.0);
    framecheck::frameAt(state, beat + 5.0f);
    EXPECT_TRUE(first == framecheck::frameAt(state, beat)) << "same beat, same pixels";
  }
}

}  // namespace
