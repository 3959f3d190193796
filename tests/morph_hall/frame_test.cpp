// Whole frames of pass list 57 after the real start-up, at a drone, a pod
// with the beam standing and a spiky-blob beat: a frame is bit-identical when
// drawn twice (another frame between), the scene pass writes no NaN into
// any of its three outputs, and the window picture is neither black nor white.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "harness/gl_harness.h"
#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/player.h"
#include "player/project_tables.h"

namespace {

using namespace platform;

constexpr float kBeats[] = {131.0f, 162.0f, 176.0f};

std::vector<uint8_t> frameAt(player::PlayerState& state, float beat) {
  EXPECT_TRUE(player::drawFrame(state, beat / (player::kSongTempo / 60.0f), beat));
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(platform::readWindowPixels(state.clientWidth, state.clientHeight, &rgb));
  return rgb;
}

TEST(MorphFrame, DeterministicFiniteAndExposed) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();
  const int w = state.clientWidth, h = state.clientHeight;
  std::vector<float> rgba(static_cast<size_t>(w) * h * 4);
  for (float beat : kBeats) {
    SCOPED_TRACE("beat " + std::to_string(beat));
    const std::vector<uint8_t> first = frameAt(state, beat);
    ASSERT_FALSE(first.empty());

    for (int texture : player::kSceneTextures) {
      gl.BindTexture(GL_TEXTURE_2D, state.textures[texture]);
      gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
      size_t bad = 0;
      for (float v : rgba) bad += !std::isfinite(v);
      EXPECT_EQ(bad, 0u) << "texture " << texture;
    }
    long total = 0;
    for (size_t i = 0; i < first.size(); i += 3) total += (first[i] * 299 + first[i + 1] * 587 + first[i + 2] * 114);
    const double mean = static_cast<double>(total) / 1000.0 / (static_cast<double>(w) * h);
    EXPECT_GT(mean, 30.0);
    EXPECT_LT(mean, 225.0);

    frameAt(state, beat + 5.0f);
    EXPECT_TRUE(first == frameAt(state, beat)) << "same beat, same pixels";
  }
}

}  // namespace
