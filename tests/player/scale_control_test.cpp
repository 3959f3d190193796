// The automatic render scale's choices on made-up frame times: where it
// settles, that it changes only at the first frame of a beat, that it does
// not pump on noisy times, and how it rises; and the render sizes of a scale.
#include "player/scale_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "player/render_scale.h"

using namespace player;

namespace {

struct Played {
  std::vector<float> scales;  // the scale of every frame
  int changes = 0;
  int changesInsideBeats = 0;  // changes made on a frame that is not a beat's first
};

// Plays `frames` frames at `fps` frames per second of wall time (beats at
// 1.75 per second) through the control; a frame at scale s takes
// cost(s, frame) seconds.
template <typename Cost>
Played play(int frames, Cost cost, int sceneChangeAt = -1) {
  ScaleControl control;
  Played run;
  double beat = 10.0;
  int lastWhole = -1;
  for (int i = 0; i < frames; ++i) {
    const float scale = kScaleLevels[control.level];
    run.scales.push_back(scale);
    const double seconds = cost(scale, i);
    const int whole = static_cast<int>(std::floor(beat));
    ScaleReason reason = ScaleReason::None;
    nextScaleLevel(control, seconds, static_cast<float>(beat), i < sceneChangeAt || sceneChangeAt < 0 ? 0 : 57,
                   &reason);
    if (reason != ScaleReason::None) {
      ++run.changes;
      if (whole == lastWhole) ++run.changesInsideBeats;
    }
    lastWhole = whole;
    beat += 1.75 * seconds;
  }
  return run;
}

// A frame's cost: fixed work plus work per pixel, with a deterministic
// wobble of +-`noise` (a shared machine).
auto model(double fixed, double full, double noise) {
  return [=](float scale, int frame) {
    const double wobble = 1.0 + noise * std::sin(frame * 2.39996);  // golden-angle steps: no short period
    return (fixed + full * scale * scale) * wobble;
  };
}

TEST(ScaleControl, SettlesWithinTheBudgetAndDoesNotPump) {
  const struct {
    const char* name;
    double fixed, full, noise;
    float lowest, highest;  // where the scale must settle
  } cases[] = {
      {"quick machine: stays 1", 0.004, 0.020, 0.2, 1.0f, 1.0f},
      {"slow frames", 0.005, 0.300, 0.15, 0.25f, 0.35f},
      {"very slow: the lowest level", 0.030, 3.0, 0.1, 0.1f, 0.1f},
  };
  for (const auto& c : cases) {
    const Played run = play(1500, model(c.fixed, c.full, c.noise));
    EXPECT_EQ(run.changesInsideBeats, 0) << c.name;
    const float settled = run.scales.back();
    EXPECT_GE(settled, c.lowest) << c.name;
    EXPECT_LE(settled, c.highest) << c.name;
    // Once settled (after the first 200 frames) it stays.
    int later = 0;
    for (size_t i = 201; i < run.scales.size(); ++i) later += run.scales[i] != run.scales[i - 1];
    EXPECT_EQ(later, 0) << c.name;
  }
}

TEST(ScaleControl, AtLeastTwoFramesBeforeLoweringThenStraightToTheNeededLevel) {
  const Played run = play(6, [](float scale, int) { return 0.2 * scale * scale; });
  // Two frames are measured; the change comes at the first beat start after them.
  EXPECT_EQ(run.scales[1], 1.0f);
  EXPECT_EQ(run.changes, 1);
  // 0.2 s at scale 1: the first level predicted at or under 0.9 of 1/30 s.
  EXPECT_FLOAT_EQ(run.scales.back(), 0.35f);
}

TEST(ScaleControl, AFrameOfManyBudgetsLowersTheScaleAtOnce) {
  // 0.5 s at scale 1 (15 budgets): the first frame decides, inside its beat.
  const Played run = play(4, [](float scale, int) { return 0.5 * scale * scale; });
  EXPECT_LT(run.scales[1], 0.3f);
  EXPECT_EQ(run.changes, 1);
}

TEST(ScaleControl, RisesOneLevelAtATimeWhenAQuickerSceneComes) {
  // Slow in the first scene, ten times quicker after frame 300.
  const Played run = play(
      6000, [](float scale, int frame) { return (frame < 300 ? 0.25 : 0.025) * scale * scale; }, 300);
  EXPECT_LT(run.scales[299], 0.5f);
  EXPECT_EQ(run.changesInsideBeats, 0);
  for (size_t i = 301; i < run.scales.size(); ++i)
    if (run.scales[i] > run.scales[i - 1]) {
      int level = 0, previous = 0;
      for (int l = 0; l < kScaleLevelCount; ++l) {
        if (kScaleLevels[l] == run.scales[i]) level = l;
        if (kScaleLevels[l] == run.scales[i - 1]) previous = l;
      }
      EXPECT_EQ(previous - level, 1) << "frame " << i;
    }
  EXPECT_GT(run.scales.back(), 0.6f);
}

TEST(RenderSize, ScaledSidesKeepTheirPowerOfTwoPatternWhereTheyCan) {
  const struct {
    int clientWidth, clientHeight;
    float scale;
    int width, height;
  } cases[] = {
      {1280, 720, 1.0f, 1280, 720}, {1280, 720, 0.5f, 640, 360},
      {320, 180, 0.5f, 160, 90},                               // no side near 160 or 90 has the client's pattern
      {1280, 720, 0.1f, 128, 72},   {320, 180, 0.1f, 64, 64},  // each side keeps at least a texel in the 1/64 targets
      {1280, 720, 0.21f, 269, 151}, {1280, 720, 0.4f, 511, 288},  // 512 would be a power of two where 1280 is none
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    renderSizeFor(c.clientWidth, c.clientHeight, c.scale, &w, &h);
    EXPECT_EQ(w, c.width) << c.clientWidth << "x" << c.clientHeight << " at " << c.scale;
    EXPECT_EQ(h, c.height) << c.clientWidth << "x" << c.clientHeight << " at " << c.scale;
  }
}

}  // namespace
