// Whole frames of pass list 228 after the real start-up: a frame at a fixed
// beat is bit-identical when drawn twice (with another frame drawn between);
// the lit beats carry no NaN or infinity in the scene pass's outputs and are
// neither black nor white; and under the credits the frame is dark with the
// white lettering on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "harness/frame_checks.h"
#include "harness/gl_harness.h"
#include "player/project_tables.h"

namespace {

// The scene pass's outputs: colour with distance, reflection, normal with depth.

// Closed sphere in the dark, parted with the funnels, lasers, the lens.
constexpr float kLitBeats[] = {307.0f, 343.0f, 372.0f, 380.0f};

TEST(CoreFrame, SameBeatSamePixels) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : {343.0f, 380.0f}) {
    const std::vector<uint8_t> first = framecheck::frameAt(state, beat);
    framecheck::frameAt(state, beat + 5.0f);
    const std::vector<uint8_t> second = framecheck::frameAt(state, beat);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "beat " << beat;
  }
}

TEST(CoreFrame, LitBeatsFiniteAndExposed) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : kLitBeats) {
    const std::vector<uint8_t> rgb = framecheck::frameAt(state, beat);
    ASSERT_FALSE(rgb.empty()) << "beat " << beat;
    for (int texture : player::kSceneTextures)
      EXPECT_EQ(framecheck::nonFiniteValues(state, texture), 0u) << "beat " << beat << ", texture " << texture;
    EXPECT_GT(framecheck::meanLuma(rgb), 30.0) << "beat " << beat;
    EXPECT_LT(framecheck::meanLuma(rgb), 235.0) << "beat " << beat;
  }
}

// From beat 432 all the credits are up: a dark frame with white lettering.
TEST(CoreFrame, CreditsOnTheDarkenedHall) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : {433.0f, 439.5f}) {
    const std::vector<uint8_t> rgb = framecheck::frameAt(state, beat);
    ASSERT_FALSE(rgb.empty()) << "beat " << beat;
    int white = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) white += rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] > 200;
    EXPECT_LT(framecheck::meanLuma(rgb), 40.0) << "beat " << beat;
    EXPECT_GT(white, state.clientWidth * state.clientHeight / 200) << "beat " << beat;
  }
}

}  // namespace
