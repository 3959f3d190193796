// The shipped keys of sections 15-23 against what each shot is about: every
// beat the subject stands in frame in front of the camera and the depth of
// field blurs it by at most a quarter of its largest blur; wherever the lens
// is open the camera stays outside it with the lens ahead; and while the
// credits are up the lens keeps clear of their lettering.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "player/animation.h"
#include "player/project_tables.h"

namespace {

using Vec3 = std::array<float, 3>;

// String-table names of the tracks read here.
constexpr int kOrigin = 43, kDronePos = 45, kSharpDist = 46, kBlurFalloff = 47, kCenterSize = 102;
constexpr float kMaxBlur = 16.0f;  // the depth of field's largest blur (pixels); the sharp range is 0
constexpr float kAspect = 16.0f / 9.0f;

// Slot of a track in the section's record order.
int slot(int section, int name) {
  for (int i = 0; i < player::kSectionTracks[section][1]; ++i)
    if (player::kUniformTracks[player::kSectionTracks[section][0] + i].name == name) return i;
  ADD_FAILURE() << "section " << section << " lacks track " << name;
  return 0;
}

const float* value(const player::PlayerState& state, int section, int name) {
  return state.trackValues[slot(section, name)];
}

// Camera-space position of a world point (the rows of the rotation are the upper 3x3 of uV).
Vec3 toCamera(const player::PlayerState& state, int section, Vec3 p) {
  const float* o = value(state, section, kOrigin);
  Vec3 v{p[0] - o[0], p[1] - o[1], p[2] - o[2]}, c{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) c[j] += state.viewMatrix[4 * i + j] * v[i];
  return c;
}

float length(Vec3 v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// What a section's shot is about from a local beat on: the drone, or a fixed point.
struct Subject {
  int section;
  float from;
  bool drone;
  Vec3 point;
};
const Subject kSubjects[] = {
    {15, 0.0f, false, {0.0f, 0.0f, 50.0f}},  // the gate at the tunnel's hall end
    {15, 10.0f, true, {}},                   // the drone coming out
    {16, 0.0f, true, {}},
    {17, 0.0f, true, {}},
    {18, 0.0f, false, {}},
    {19, 0.0f, false, {}},
    {20, 0.0f, false, {}},
    {21, 0.0f, false, {}},
    {22, 0.0f, false, {}},
    {23, 0.0f, false, {}},
};

Vec3 subjectAt(const player::PlayerState& state, int section, float beat) {
  const Subject* chosen = nullptr;
  for (const Subject& s : kSubjects)
    if (s.section == section && s.from <= beat) chosen = &s;
  if (!chosen->drone) return chosen->point;
  const float* d = value(state, section, kDronePos);
  return {d[0], d[1], d[2]};
}

// Evaluates sections 15-23 every `step` beats and calls check(section, local beat) with the values in state.
template <typename Check>
void forEachBeat(player::PlayerState& state, float step, Check check) {
  for (int section = 15; section <= 23; ++section) {
    const float length = player::kSectionBeats[section][1] - player::kSectionBeats[section][0];
    for (float beat = 0.0f; beat <= length; beat += step) {
      SCOPED_TRACE("section " + std::to_string(section) + ", beat " + std::to_string(beat));
      player::evaluateSectionTracks(state, section, beat);
      check(section, beat);
    }
  }
}

TEST(CoreKeys, FocusAndFramingFollowTheSubjectOfEachSection) {
  player::PlayerState state;
  const float tanHalf = std::tan(0.5f);
  forEachBeat(state, 1.0f, [&](int section, float beat) {
    const Vec3 c = toCamera(state, section, subjectAt(state, section, beat));
    if (c[2] <= 0.0f) return ADD_FAILURE() << "behind the camera";
    EXPECT_LE(std::fabs(c[0] / c[2] / (kAspect * tanHalf)), 0.8f) << "across the frame";
    EXPECT_LE(std::fabs(c[1] / c[2] / tanHalf), 0.8f) << "up the frame";
    const float focus = value(state, section, kSharpDist)[0];
    const float blur =
        kMaxBlur * std::fmin(1.0f, std::fabs(length(c) - focus) / value(state, section, kBlurFalloff)[0]);
    EXPECT_LE(blur, 0.25f * kMaxBlur) << "focus " << focus << ", subject at " << length(c);
  });
}

// The lens bends every ray that meets its sphere: the camera must stay
// outside the goo sphere around it (radius + 0.1) and look towards it.
// From beat 424 the credits' heading, and from 428 the lower lines, fill
// boxes on the left and top; the lens, which the darkness spares, must not
// overlap them. Boxes in screen uv (0..1 across and up).
TEST(CoreKeys, LensAheadAndClearOfTheCredits) {
  struct Box {
    float x0, x1, y0, y1;
  };
  const Box heading = {0.06f, 0.70f, 0.68f, 0.82f}, lines = {0.06f, 0.28f, 0.33f, 0.73f};
  player::PlayerState state;
  const float tanHalf = std::tan(0.5f);
  forEachBeat(state, 0.5f, [&](int section, float beat) {
    const float radius = value(state, section, kCenterSize)[0];
    if (radius <= 0.0f) return;
    const Vec3 c = toCamera(state, section, {0.0f, 0.0f, 0.0f});
    const float distance = length(c);
    EXPECT_GT(distance, radius + 0.1f + 1.0f) << "outside the lens";
    EXPECT_GT(c[2] / distance, std::cos(0.9f)) << "the lens ahead, within the view";
    if (player::kSectionBeats[section][0] + beat < 424.0f) return;
    // The disc's centre and half-size in uv (the angular radius seen from the camera).
    const float u = 0.5f + 0.5f * c[0] / c[2] / (kAspect * tanHalf), v = 0.5f + 0.5f * c[1] / c[2] / tanHalf;
    const float t = std::tan(std::asin(radius / distance));
    const float ru = 0.5f * t / (kAspect * tanHalf) * 1.2f, rv = 0.5f * t / tanHalf * 1.2f;
    for (const Box& b : {heading, lines}) {
      const bool apart = u + ru < b.x0 || u - ru > b.x1 || v + rv < b.y0 || v - rv > b.y1;
      EXPECT_TRUE(apart) << "lens at (" << u << ", " << v << ") size (" << ru << ", " << rv << ")";
    }
  });
}

}  // namespace
