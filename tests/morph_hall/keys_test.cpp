// The shipped keys of section 6 against what the shots are about: the drone
// stays in frame and in focus, the morph runs once from the drone to the
// drone with every shape held whole for a while, the beam stands in view
// whenever it is on, and every curve moves smoothly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "player/animation.h"
#include "player/project_tables.h"

namespace {

using Vec3 = std::array<float, 3>;

constexpr int kSection = 6;
// Track slots of section 6 (record order of its track list).
constexpr int kMorphSlot = 0, kBeamZSlot = 1, kBeamSlot = 2, kOriginSlot = 3, kDronePosSlot = 5, kSharpDistSlot = 6,
              kBlurFalloffSlot = 7;
constexpr int kTrackCount = 11;
constexpr float kMaxBlur = 16.0f;  // the depth of field's largest blur, pixels
constexpr float kStep = 0.25f;

float sectionLength() { return player::kSectionBeats[kSection][1] - player::kSectionBeats[kSection][0]; }

// Position of a world point on the 16:9 screen, -1..1 across and up; z the depth.
Vec3 onScreen(const player::PlayerState& state, Vec3 point) {
  Vec3 v{}, c{};
  for (int i = 0; i < 3; ++i) v[i] = point[i] - state.trackValues[kOriginSlot][i];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) c[j] += state.viewMatrix[4 * i + j] * v[i];
  const float tanHalf = std::tan(0.5f);
  return {c[0] / c[2] / (16.0f / 9.0f * tanHalf), c[1] / c[2] / tanHalf, c[2]};
}

TEST(MorphKeys, DroneInFrameAndFocusBeamInView) {
  player::PlayerState state;
  int beamBeats = 0;
  for (float beat = 0.0f; beat <= sectionLength(); beat += kStep) {
    SCOPED_TRACE("beat " + std::to_string(beat));
    player::evaluateSectionTracks(state, kSection, beat);
    const float* drone = state.trackValues[kDronePosSlot];
    const Vec3 s = onScreen(state, {drone[0], drone[1], drone[2]});
    ASSERT_GT(s[2], 2.0f) << "in front of the camera, clear of the lens";
    EXPECT_LE(std::fabs(s[0]), 0.6f) << "across the frame";
    EXPECT_LE(std::fabs(s[1]), 0.6f) << "up the frame";
    const float* o = state.trackValues[kOriginSlot];
    const float distance = std::hypot(drone[0] - o[0], drone[1] - o[1], drone[2] - o[2]);
    const float blur = kMaxBlur * std::fmin(1.0f, std::fabs(distance - state.trackValues[kSharpDistSlot][0]) /
                                                      state.trackValues[kBlurFalloffSlot][0]);
    EXPECT_LE(blur, 0.1f * kMaxBlur) << "focus on the drone";
    if (state.trackValues[kBeamSlot][0] > 0.05f) {
      ++beamBeats;
      const Vec3 b = onScreen(state, {0.0f, 1.5f, state.trackValues[kBeamZSlot][0]});
      EXPECT_GT(b[2], 2.0f) << "beam in front";
      EXPECT_LE(std::fabs(b[0]), 0.9f) << "beam across the frame";
      EXPECT_LE(std::fabs(b[1]), 0.9f) << "beam up the frame";
    }
  }
  EXPECT_GE(beamBeats * kStep, 8.0f) << "the beam stands for a stretch";
}

TEST(MorphKeys, EveryShapeHeldAndTheMorphRunsOnce) {
  player::PlayerState state;
  float held[5] = {};
  float previous = -1.0f;
  for (float beat = 0.0f; beat <= sectionLength(); beat += kStep) {
    player::evaluateSectionTracks(state, kSection, beat);
    const float morph = state.trackValues[kMorphSlot][0];
    EXPECT_GE(morph, previous) << "beat " << beat;
    previous = morph;
    for (int k = 0; k <= 4; ++k)
      if (morph == static_cast<float>(k)) held[k] += kStep;
  }
  EXPECT_EQ(previous, 4.0f) << "ends as the drone";
  for (int k = 0; k <= 4; ++k) EXPECT_GE(held[k], 6.0f) << "shape " << k << " held whole";
}

TEST(MorphKeys, CurvesAreSmooth) {
  // No component jumps: between samples 1/64 beat apart every value moves by
  // at most 1/8 of its whole range over the section (a jump would take it all).
  player::PlayerState state;
  constexpr float kFine = 1.0f / 64.0f;
  float lo[kTrackCount][3], hi[kTrackCount][3], step[kTrackCount][3] = {}, last[kTrackCount][3];
  for (int t = 0; t < kTrackCount; ++t)
    for (int c = 0; c < 3; ++c) lo[t][c] = 1e30f, hi[t][c] = -1e30f;
  for (float beat = 0.0f; beat <= sectionLength(); beat += kFine) {
    player::evaluateSectionTracks(state, kSection, beat);
    for (int t = 0; t < kTrackCount; ++t)
      for (int c = 0; c < 3; ++c) {
        const float v = state.trackValues[t][c];
        lo[t][c] = std::fmin(lo[t][c], v);
        hi[t][c] = std::fmax(hi[t][c], v);
        if (beat > 0.0f) step[t][c] = std::fmax(step[t][c], std::fabs(v - last[t][c]));
        last[t][c] = v;
      }
  }
  for (int t = 0; t < kTrackCount; ++t)
    for (int c = 0; c < 3; ++c)
      EXPECT_LE(step[t][c], 0.125f * (hi[t][c] - lo[t][c]) + 1e-6f) << "track " << t << ", component " << c;
}

}  // namespace
