// The shipped keys of sections 0-5 against what each shot is about: every two
// beats the subject stands in frame in front of the camera and the depth of
// field blurs it by at most a quarter of its largest circle of confusion.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "player/animation.h"
#include "player/project_tables.h"

namespace {

using Vec3 = std::array<float, 3>;

// Track slots shared by sections 0-5 (record order of their track lists).
constexpr int kOriginSlot = 0, kDronePosSlot = 2, kSharpDistSlot = 3, kBlurFalloffSlot = 4;
// The depth of field's largest blur (pixels) and sharp half-depth, which
// these sections do not animate.
constexpr float kMaxBlur = 16.0f, kSharpRange = 0.0f;

// Subject of a shot: the drone, or a fixed world point.
struct Shot {
  int section;
  const char* subject;
  bool drone;
  Vec3 point;
};

// The opening's centre on the wall face; the middle of the title on its plane.
const Shot kShots[] = {
    {0, "drone", true, {}},
    {1, "drone", true, {}},
    {2, "drone", true, {}},
    {3, "opening", false, {0.0f, 3.0f, 150.0f}},
    {4, "title", false, {0.7f / 0.03f - 23.0f, -1.0f, 0.345f / 0.03f + 131.0f}},
    {5, "drone", true, {}},
};

TEST(DesertKeys, FocusAndFramingFollowTheSubjectOfEachSection) {
  player::PlayerState state;
  const float aspect = 16.0f / 9.0f, tanHalf = std::tan(0.5f);
  for (const Shot& shot : kShots) {
    const float length = player::kSectionBeats[shot.section][1] - player::kSectionBeats[shot.section][0];
    for (float beat = 0.0f; beat <= length; beat += 2.0f) {
      SCOPED_TRACE("section " + std::to_string(shot.section) + ", " + shot.subject + ", beat " + std::to_string(beat));
      player::evaluateSectionTracks(state, shot.section, beat);
      const float* drone = state.trackValues[kDronePosSlot];
      const Vec3 subject = shot.drone ? Vec3{drone[0], drone[1], drone[2]} : shot.point;
      Vec3 v{};
      for (int i = 0; i < 3; ++i) v[i] = subject[i] - state.trackValues[kOriginSlot][i];
      // Camera space: the rows of the rotation are the upper 3x3 of uV.
      Vec3 c{};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) c[j] += state.viewMatrix[4 * i + j] * v[i];
      ASSERT_GT(c[2], 0.0f) << "in front of the camera";
      EXPECT_LE(std::fabs(c[0] / c[2] / (aspect * tanHalf)), 0.8f) << "across the frame";
      EXPECT_LE(std::fabs(c[1] / c[2] / tanHalf), 0.8f) << "up the frame";
      const float distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      const float focus = state.trackValues[kSharpDistSlot][0];
      const float blur = kMaxBlur * std::fmin(1.0f, std::fmax(0.0f, std::fabs(distance - focus) - kSharpRange) /
                                                        state.trackValues[kBlurFalloffSlot][0]);
      EXPECT_LE(blur, 0.25f * kMaxBlur) << "focus " << focus << ", subject at " << distance;
    }
  }
}

}  // namespace
