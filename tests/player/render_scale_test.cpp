// Headless GL tests of the render scale: a presentation with the scale fixed
// at 0.5 shows the frame a still of half the size shows, scaled up by the
// upscale filter; changing the scale and back gives the same frame again;
// and the filter keeps flat areas, ramps and edges as they are.
#include "player/render_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "harness/gl_harness.h"
#include "platform/gl_api.h"
#include "player/loading_screen.h"
#include "player/player.h"
#include "player/render_targets.h"

using namespace platform;
using namespace player;

namespace {

constexpr int kWidth = 320, kHeight = 180;  // the window
constexpr int kHalfWidth = 160, kHalfHeight = 90;

// An RGBA8 framebuffer of its own (a window of that size) and its texture.
struct Rgba8Target {
  unsigned framebuffer = 0, texture = 0;
  int width = 0, height = 0;
};

Rgba8Target makeRgba8Target(int width, int height, const std::vector<uint8_t>& rgba = {}) {
  Rgba8Target t;
  t.width = width;
  t.height = height;
  gl.GenTextures(1, &t.texture);
  gl.BindTexture(GL_TEXTURE_2D, t.texture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                rgba.empty() ? nullptr : rgba.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.GenFramebuffers(1, &t.framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  return t;
}

std::vector<uint8_t> readRgba(unsigned framebuffer, int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// Pixels whose colour differs (alpha is not shown).
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return n + static_cast<int>(a.size() != b.size());
}

// The player started as a presentation with --render-scale 0.5 starts it.
PlayerState& halfScalePlayer() {
  static bool started = false;
  PlayerState& state = playerState();
  if (!started) {
    started = true;
    std::string error;
    int width = 0, height = 0;
    renderSizeFor(kWidth, kHeight, 0.5f, &width, &height);
    EXPECT_EQ(width, kHalfWidth);
    EXPECT_EQ(height, kHalfHeight);
    if (!applyRenderSize(state, width, height, &error) || !runStartUp(state, false)) std::abort();
    advanceLoading(state);
    state.beatsPerSecond = kSongTempo / 60.0f;
  }
  return state;
}

// The window image of the frame at `beat` as the frame loop shows it.
std::vector<uint8_t> shownFrame(PlayerState& state, float beat) {
  EXPECT_TRUE(drawBeat(state, beat));
  presentFrame(state);
  return readRgba(state.framebuffers[0], state.clientWidth, state.clientHeight);
}

TEST(RenderScale, HalfScaleFrameIsTheHalfSizeStillScaledUp) {
  TESTGL_REQUIRE_CONTEXT();  // a 320x180 window
  PlayerState& state = halfScalePlayer();
  // Every window-sized target, the lens dirt's included, is made at the render size.
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    if (renderTarget(t).width != 0) continue;
    const int first = firstTexture(t);
    int w = 0, h = 0;
    gl.BindTexture(GL_TEXTURE_2D, state.textures[first]);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, kHalfWidth / renderTarget(t).divisor) << "target " << t;
    EXPECT_EQ(h, kHalfHeight / renderTarget(t).divisor) << "target " << t;
  }
  // A still at 160x90 is this start-up with a 160x90 window: draw one into
  // such a window, scale it up with the filter, and compare.
  PlayerState still = state;
  const Rgba8Target smallWindow = makeRgba8Target(kHalfWidth, kHalfHeight);
  still.clientWidth = kHalfWidth;
  still.clientHeight = kHalfHeight;
  still.renderWidth = still.renderHeight = still.sheetWidth = still.sheetHeight = 0;
  still.scaledFramebuffer = still.scaledTexture = 0;
  still.framebuffers[0] = smallWindow.framebuffer;
  const Rgba8Target big = makeRgba8Target(kWidth, kHeight);
  for (float beat : {10.0f, 345.0f}) {
    const std::vector<uint8_t> frame = shownFrame(state, beat);
    ASSERT_TRUE(drawBeat(still, beat));
    const std::vector<uint8_t> small = readRgba(smallWindow.framebuffer, kHalfWidth, kHalfHeight);
    const Rgba8Target source = makeRgba8Target(kHalfWidth, kHalfHeight, small);
    upscaleImage(state, source.texture, kHalfWidth, kHalfHeight, big.framebuffer, kWidth, kHeight);
    EXPECT_EQ(differingPixels(frame, readRgba(big.framebuffer, kWidth, kHeight)), 0) << "beat " << beat;
  }
}

TEST(RenderScale, AnotherScaleAndBackGivesTheSameFrame) {
  TESTGL_REQUIRE_CONTEXT();  // a 320x180 window
  PlayerState& state = halfScalePlayer();
  const std::vector<uint8_t> before = shownFrame(state, 12.0f);
  std::string error;
  for (float scale : {1.0f, 0.3f}) {
    int w = 0, h = 0;
    renderSizeFor(kWidth, kHeight, scale, &w, &h);
    ASSERT_TRUE(applyRenderSize(state, w, h, &error)) << error;
    const std::vector<uint8_t> other = shownFrame(state, 12.0f);
    EXPECT_GT(differingPixels(before, other), kWidth * kHeight / 10) << "scale " << scale;
    EXPECT_EQ(state.renderWidth != 0, scale < 1.0f);
  }
  ASSERT_TRUE(applyRenderSize(state, kHalfWidth, kHalfHeight, &error)) << error;
  EXPECT_EQ(differingPixels(before, shownFrame(state, 12.0f)), 0);
}

TEST(RenderScale, FilterKeepsFlatAreasRampsAndEdges) {
  TESTGL_REQUIRE_CONTEXT();  // a 320x180 window
  PlayerState& state = playerState();
  constexpr int kSide = 16;  // 16x16 texels up to 40x40 pixels (2.5 times)
  constexpr int kUp = 40;
  std::vector<uint8_t> image(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &image[(y * kSide + x) * 4];
      p[0] = 90;                                 // flat
      p[1] = static_cast<uint8_t>(40 + 10 * x);  // a ramp along x
      p[2] = x < kSide / 2 ? 20 : 220;           // an edge down the middle
      p[3] = 255;
    }
  const Rgba8Target source = makeRgba8Target(kSide, kSide, image);
  const Rgba8Target out = makeRgba8Target(kUp, kUp);
  upscaleImage(state, source.texture, kSide, kSide, out.framebuffer, kUp, kUp);
  const std::vector<uint8_t> up = readRgba(out.framebuffer, kUp, kUp);
  for (int y = 0; y < kUp; ++y)
    for (int x = 0; x < kUp; ++x) {
      const uint8_t* p = &up[(y * kUp + x) * 4];
      const double texel = (x + 0.5) * kSide / kUp - 0.5;  // source position of the pixel centre
      EXPECT_NEAR(p[0], 90, 1) << x << "," << y;
      // Catmull-Rom reproduces a straight ramp away from the clamped ends.
      if (texel >= 1.0 && texel <= kSide - 2.0) {
        EXPECT_NEAR(p[1], 40 + 10 * texel, 1.5) << x << "," << y;
      }
      // The edge rises within a texel each side of it and overshoots little.
      if (texel <= kSide / 2 - 1.5) {
        EXPECT_LE(p[2], 24) << x;
      }
      if (texel >= kSide / 2 + 0.5) {
        EXPECT_GE(p[2], 216) << x;
      }
    }
}

}  // namespace
