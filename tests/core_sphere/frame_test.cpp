// Whole frames of pass list 228 after the real start-up: a frame at a fixed
// beat is bit-identical when drawn twice (with another frame drawn between);
// the lit beats show neither NaN speckles nor a black or white picture; and
// under the credits the frame is dark with the white lettering on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/player_state.h"
#include "tests/support/gl_harness.h"

namespace {

struct Exposure {
  double mean = 0.0;
  int speckles = 0;  // black pixels whose four neighbours are all bright: NaN reaches the window as black
  int white = 0;     // pixels above 200 in every channel
};

Exposure measure(const std::vector<uint8_t>& rgb, int w, int h) {
  auto luma = [&](int x, int y) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
  };
  Exposure e;
  long total = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int l = luma(x, y);
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      total += l;
      e.white += p[0] > 200 && p[1] > 200 && p[2] > 200;
      if (x > 0 && y > 0 && x < w - 1 && y < h - 1 && l < 4 && luma(x - 1, y) > 40 && luma(x + 1, y) > 40 &&
          luma(x, y - 1) > 40 && luma(x, y + 1) > 40)
        ++e.speckles;
    }
  e.mean = static_cast<double>(total) / (w * h);
  return e;
}

// The frame at `beat`, measured; fails the test when it cannot be drawn.
Exposure exposureAt(player::PlayerState& state, float beat) {
  const std::vector<uint8_t> rgb = testgl::frameAtBeat(state, beat);
  EXPECT_FALSE(rgb.empty()) << "beat " << beat;
  return rgb.empty() ? Exposure{} : measure(rgb, state.clientWidth, state.clientHeight);
}

// Closed sphere in the dark, parted with the funnels, lasers, the lens.
constexpr float kLitBeats[] = {307.0f, 343.0f, 372.0f, 380.0f};

TEST(CoreFrame, SameBeatSamePixels) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : {343.0f, 380.0f}) {
    const std::vector<uint8_t> first = testgl::frameAtBeat(state, beat);
    testgl::frameAtBeat(state, beat + 5.0f);
    const std::vector<uint8_t> second = testgl::frameAtBeat(state, beat);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "beat " << beat;
  }
}

TEST(CoreFrame, LitBeatsExposedWithoutSpeckles) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : kLitBeats) {
    const Exposure e = exposureAt(state, beat);
    EXPECT_EQ(e.speckles, 0) << "beat " << beat;
    EXPECT_GT(e.mean, 30.0) << "beat " << beat;
    EXPECT_LT(e.mean, 235.0) << "beat " << beat;
  }
}

// From beat 432 all the credits are up: a dark frame with white lettering.
TEST(CoreFrame, CreditsOnTheDarkenedHall) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : {433.0f, 439.5f}) {
    const Exposure e = exposureAt(state, beat);
    EXPECT_LT(e.mean, 40.0) << "beat " << beat;
    EXPECT_GT(e.white, state.clientWidth * state.clientHeight / 200) << "beat " << beat;
  }
}

}  // namespace
