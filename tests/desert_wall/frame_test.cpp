// Whole frames of pass list 0 after the real start-up: a frame at a fixed
// beat is bit-identical when drawn twice (with another frame drawn between),
// and a frame shows neither NaN speckles nor a black or white picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "harness/gl_harness.h"
#include "platform/display.h"
#include "player/player.h"

namespace {

std::vector<uint8_t> frameAt(player::PlayerState& state, float beat) {
  const float beatsPerSecond = player::kSongTempo / 60.0f;
  EXPECT_TRUE(player::drawFrame(state, beat / beatsPerSecond, beat));
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(platform::readWindowPixels(state.clientWidth, state.clientHeight, &rgb));
  return rgb;
}

// Sections 0, 4 (title) and 5 (lasers on, after the haze switch).
constexpr float kBeats[] = {10.0f, 80.0f, 102.0f};

TEST(DesertFrame, SameBeatSamePixels) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : kBeats) {
    const std::vector<uint8_t> first = frameAt(state, beat);
    frameAt(state, beat + 7.0f);
    const std::vector<uint8_t> second = frameAt(state, beat);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "beat " << beat;
  }
}

TEST(DesertFrame, ExposedWithoutSpeckles) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : kBeats) {
    const std::vector<uint8_t> rgb = frameAt(state, beat);
    ASSERT_FALSE(rgb.empty());
    // NaN reaches the window as black; a speckle is a black pixel whose four
    // neighbours are all bright.
    const int w = state.clientWidth, h = state.clientHeight;
    auto luma = [&](int x, int y) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    };
    long total = 0;
    int speckles = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int l = luma(x, y);
        total += l;
        if (x > 0 && y > 0 && x < w - 1 && y < h - 1 && l < 4 && luma(x - 1, y) > 40 && luma(x + 1, y) > 40 &&
            luma(x, y - 1) > 40 && luma(x, y + 1) > 40)
          ++speckles;
      }
    const double mean = static_cast<double>(total) / (w * h);
    EXPECT_EQ(speckles, 0) << "beat " << beat;
    EXPECT_GT(mean, 30.0) << "beat " << beat;
    EXPECT_LT(mean, 235.0) << "beat " << beat;
  }
}

}  // namespace
