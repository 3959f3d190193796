// Whole frames of pass list 171 after the real start-up: a frame at a fixed
// beat is bit-identical when drawn twice (with another frame between), and
// every frame of the interlude is neither black nor white and free of NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "harness/gl_harness.h"
#include "platform/display.h"
#include "player/player.h"

namespace {

std::vector<uint8_t> drawAt(player::PlayerState& state, float beat) {
  EXPECT_TRUE(player::drawFrame(state, beat * 60.0f / player::kSongTempo, beat));
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(platform::readWindowPixels(state.clientWidth, state.clientHeight, &rgb));
  return rgb;
}

// The glitch in, mid-journey, the tear line crossing, the glitch out.
constexpr float kBeats[] = {272.0f, 279.6f, 283.3f, 287.9f};

TEST(MapScreenFrame, SameBeatSamePixels) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : kBeats) {
    const std::vector<uint8_t> first = drawAt(state, beat);
    drawAt(state, beat == 272.0f ? 280.0f : 272.0f);
    const std::vector<uint8_t> second = drawAt(state, beat);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "beat " << beat;
  }
}

// Luma statistics of a frame: mean, and the share of pixels lit past 32
// (the interface's lines, panels and glow) and burnt out past 250.
struct Exposure {
  double mean = 0.0, lit = 0.0, burnt = 0.0;
  int holes = 0;  // black pixels amid bright ones: NaN reaches the window as black
};

Exposure exposureOf(const std::vector<uint8_t>& rgb, int w, int h) {
  std::vector<int> luma(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < luma.size(); ++i)
    luma[i] = (rgb[i * 3] * 299 + rgb[i * 3 + 1] * 587 + rgb[i * 3 + 2] * 114) / 1000;
  Exposure e;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int l = luma[static_cast<size_t>(y) * w + x];
      e.mean += l;
      e.lit += l > 32;
      e.burnt += l > 250;
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || l >= 4) continue;
      int bright = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) bright += luma[static_cast<size_t>(y + dy) * w + x + dx] > 40;
      e.holes += bright == 8;
    }
  const double n = static_cast<double>(w) * h;
  e.mean /= n;
  e.lit /= n;
  e.burnt /= n;
  return e;
}

TEST(MapScreenFrame, ExposedWithoutHoles) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  for (float beat : kBeats) {
    const Exposure e = exposureOf(drawAt(state, beat), state.clientWidth, state.clientHeight);
    EXPECT_EQ(e.holes, 0) << "beat " << beat;
    EXPECT_GT(e.mean, 20.0) << "beat " << beat;
    EXPECT_LT(e.mean, 200.0) << "beat " << beat;
    EXPECT_GT(e.lit, 0.3) << "beat " << beat;
    EXPECT_LT(e.burnt, 0.05) << "beat " << beat;
  }
}

}  // namespace
