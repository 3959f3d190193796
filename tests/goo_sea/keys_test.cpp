// The shipped keys of sections 7-13 against what the shots are about: the
// subject (the drone at the gate, the ball at the arm) stays in frame and in
// focus; the ball never jumps, so every switch of uGrabbedBallAttach happens
// where claw and boat hold it in one place; and the uniforms that the next
// sections leave unkeyed end where a still of those sections finds them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "player/animation.h"
#include "player/project_tables.h"
#include "shaders/string_table.h"
#include "tests/goo_sea/arm_model.h"

namespace {

using goosea::Vec3;

constexpr float kMaxBlur = 16.0f;  // the depth of field's largest blur, pixels

float sectionLength(int section) { return player::kSectionBeats[section][1] - player::kSectionBeats[section][0]; }

// Slot of the track `name` in `section`, or -1.
int slot(int section, const char* name) {
  for (int i = 0; i < player::kSectionTracks[section][1]; ++i)
    if (std::string(shaders::kStringTable[player::kUniformTracks[player::kSectionTracks[section][0] + i].name]) == name)
      return i;
  return -1;
}

struct Shot {
  player::PlayerState state;
  int section;
  const float* value(const char* name) const {
    const int i = slot(section, name);
    EXPECT_GE(i, 0) << name;
    return state.trackValues[i < 0 ? 0 : i];
  }
  void at(float beat) { player::evaluateSectionTracks(state, section, beat); }

  // Where the ball is: in the claw, or on the boat that the attach value names.
  Vec3 ball() const {
    const float attach = value("uGrabbedBallAttach")[0];
    if (attach < 0.5f) return goosea::ballOnBoat(value(attach < 0.0f ? "uBoat1Pos" : "uBoat0Pos"));
    return goosea::ballInClaw(
        {value("uGrabAngle0")[0], value("uGrabAngle1")[0], value("uGrabAngle2")[0], value("uGrabAngle3")[0]},
        value("uGrabbedBallDist")[0]);
  }
  Vec3 subject() const {
    if (section >= 10) return ball();
    const float* d = value("uDronePos");
    return {d[0], d[1], d[2]};
  }
  // Position of a world point on the 16:9 screen, -1..1 across and up; z the depth.
  Vec3 onScreen(Vec3 point) const {
    const float* o = value("uOrigin");
    Vec3 v{}, c{};
    for (int i = 0; i < 3; ++i) v[i] = point[i] - o[i];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) c[j] += state.viewMatrix[4 * i + j] * v[i];
    const float tanHalf = std::tan(0.5f);
    return {c[0] / c[2] / (16.0f / 9.0f * tanHalf), c[1] / c[2] / tanHalf, c[2]};
  }
};

float distance(Vec3 a, const float* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

TEST(GooKeys, SubjectInFrameAndFocus) {
  for (int section = 7; section <= 13; ++section) {
    Shot shot{{}, section};
    for (float beat = 0.0f; beat <= sectionLength(section); beat += 0.5f) {
      SCOPED_TRACE("section " + std::to_string(section) + ", beat " + std::to_string(beat));
      shot.at(beat);
      const Vec3 subject = shot.subject();
      const Vec3 s = shot.onScreen(subject);
      ASSERT_GT(s[2], 1.5f) << "in front of the camera";
      EXPECT_LE(std::fabs(s[0]), 0.85f) << "across the frame";
      EXPECT_LE(std::fabs(s[1]), 0.85f) << "up the frame";
      const float off = std::fabs(distance(subject, shot.value("uOrigin")) - shot.value("uSharpDist")[0]);
      EXPECT_LE(kMaxBlur * std::fmin(1.0f, off / shot.value("uBlurFalloff")[0]), 0.25f * kMaxBlur) << "in focus";
    }
  }
}

// Sampled every 1/256 beat (so every key time of the switches is hit), the
// ball moves at most 0.05 between samples: a change of holder elsewhere than
// where both hold it would jump by a boat's distance.
TEST(GooKeys, BallChangesHandsWithoutAJump) {
  for (int section = 10; section <= 13; ++section) {
    Shot shot{{}, section};
    shot.at(0.0f);
    Vec3 last = shot.ball();
    int switches = 0;
    float lastAttach = shot.value("uGrabbedBallAttach")[0];
    for (int i = 1; i <= static_cast<int>(sectionLength(section) * 256.0f); ++i) {
      const float beat = i / 256.0f;
      shot.at(beat);
      const Vec3 ball = shot.ball();
      EXPECT_LE(std::hypot(ball[0] - last[0], ball[1] - last[1], ball[2] - last[2]), 0.05f)
          << "section " << section << ", beat " << beat;
      last = ball;
      const float attach = shot.value("uGrabbedBallAttach")[0];
      switches += (attach >= 0.5f) != (lastAttach >= 0.5f) || (attach < 0.0f) != (lastAttach < 0.0f);
      lastAttach = attach;
    }
    EXPECT_EQ(switches, section == 10 ? 0 : 1) << "section " << section;
  }
}

// Sections 8-9 keep uGateOpen and sections 11-12 uDroneAngle unkeyed: playback
// carries in what sections 7 and 10 end with, a still starts from the
// shader's initializer 0. Both agree when those sections end at 0.
TEST(GooKeys, UnkeyedUniformsFollowOnFromZero) {
  Shot gate{{}, 7};
  gate.at(sectionLength(7));
  EXPECT_NEAR(gate.value("uGateOpen")[0], 0.0f, 1e-6f);
  Shot grab{{}, 10};
  grab.at(sectionLength(10));
  EXPECT_NEAR(grab.value("uDroneAngle")[0], 0.0f, 1e-6f);
  for (int section : {8, 9}) EXPECT_EQ(slot(section, "uGateOpen"), -1);
  for (int section : {11, 12}) EXPECT_EQ(slot(section, "uDroneAngle"), -1);
}

}  // namespace
