// The shipped section 14 keys and pass list 171 against what the interlude
// is about: the marker's journey over the section, the interface in frame
// and in focus while it is read, and the scene drawn through the goo sea
// list's post programs into the window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "player/animation.h"
#include "player/project_tables.h"
#include "shaders/string_table_names.h"

namespace {

using namespace player;

constexpr int kSection = 14;
// Track slots of section 14 (record order of its track list).
constexpr int kOriginSlot = 0, kSharpDistSlot = 2, kBlurFalloffSlot = 3, kLuminanceSlot = 4, kProgressSlot = 7;
constexpr float kMaxBlur = 16.0f;  // the depth of field's largest blur, pixels; sharp range 0

float sectionLength() { return kSectionBeats[kSection][1] - kSectionBeats[kSection][0]; }

TEST(MapScreenKeys, MarkerTravelsTheWholeWayOverTheSection) {
  PlayerState state;
  evaluateSectionTracks(state, kSection, 0.0f);
  EXPECT_EQ(state.trackValues[kProgressSlot][0], 0.0f);
  evaluateSectionTracks(state, kSection, sectionLength());
  EXPECT_EQ(state.trackValues[kProgressSlot][0], 1.0f);
  float previous = 0.0f;
  for (float beat = 0.25f; beat <= sectionLength(); beat += 0.25f) {
    evaluateSectionTracks(state, kSection, beat);
    EXPECT_GT(state.trackValues[kProgressSlot][0], previous) << "beat " << beat;
    previous = state.trackValues[kProgressSlot][0];
  }
}

// Screen points (z = -1) a viewer must see: the marker (placed by the
// progress, with its ring's largest radius), the header's labels, the map
// disc and both ends of the wave read-out.
struct Subject {
  const char* what;
  float x, y;
  bool marker;
};
const Subject kSubjects[] = {
    {"marker ring, +x", 0.14f, 0.0f, true},
    {"marker ring, -x", -0.14f, 0.0f, true},
    {"marker ring, +y", 0.0f, 0.14f, true},
    {"marker ring, -y", 0.0f, -0.14f, true},
    {"header label, outer end", 1.2f, 1.9f, false},
    {"header label, inner end", 0.0f, 1.8f, false},
    {"map disc", -0.4f, 0.9f, false},
    {"wave read-out, outer end", -1.96f, 0.14f, false},
    {"wave read-out, inner end", -0.44f, 0.14f, false},
};

TEST(MapScreenKeys, InterfaceStaysInFrameSharpAndUnglitched) {
  PlayerState state;
  const float aspect = 16.0f / 9.0f, tanHalf = std::tan(0.5f);
  for (float beat = 0.0f; beat <= sectionLength(); beat += 0.5f) {
    evaluateSectionTracks(state, kSection, beat);
    const float* origin = state.trackValues[kOriginSlot];
    const float progress = state.trackValues[kProgressSlot][0];
    // The focus pull and the glitch belong to the first and last beat.
    const bool reading = beat >= 1.5f && beat <= sectionLength() - 1.0f;
    if (reading) {
      EXPECT_GE(state.trackValues[kLuminanceSlot][0], 0.6f) << "beat " << beat;
    }
    for (const Subject& subject : kSubjects) {
      SCOPED_TRACE(std::string(subject.what) + ", beat " + std::to_string(beat));
      const std::array<float, 3> point = {subject.x + (subject.marker ? 1.2f * (1.0f - progress) : 0.0f),
                                          subject.y + (subject.marker ? 0.9f : 0.0f), -1.0f};
      std::array<float, 3> v{}, c{};
      for (int i = 0; i < 3; ++i) v[i] = point[i] - origin[i];
      // Camera space: the rows of the rotation are the upper 3x3 of uV.
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) c[j] += state.viewMatrix[4 * i + j] * v[i];
      ASSERT_GT(c[2], 0.0f) << "in front of the camera";
      EXPECT_LE(std::fabs(c[0] / c[2] / (aspect * tanHalf)), 0.95f) << "across the frame";
      EXPECT_LE(std::fabs(c[1] / c[2] / tanHalf), 0.95f) << "up the frame";
      if (!reading) continue;
      const float distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      const float blur = kMaxBlur * std::fmin(1.0f, std::fabs(distance - state.trackValues[kSharpDistSlot][0]) /
                                                        state.trackValues[kBlurFalloffSlot][0]);
      EXPECT_LE(blur, 1.0f) << "circle of confusion in pixels";
    }
  }
}

TEST(MapScreenPassList, SceneThenTheGooSeaListsPostPrograms) {
  ASSERT_EQ(kSectionPassList[kSection], 171);
  const int* screen = &kPassList[171 + 1];
  const int* gooSea = &kPassList[114 + 1];
  ASSERT_EQ(kPassList[171], kPassList[114]);
  EXPECT_EQ(kPassTable[screen[12]].program, kMapScreenSceneProgram);
  EXPECT_EQ(kPassTable[screen[12]].target, kPassTable[gooSea[12]].target);
  // Upsample, four reflection blurs, combine, edges, the plain-copy overlay,
  // then the shared chain, and last the goo sea list's final grade.
  for (int i = 13; i < kPassList[171]; ++i) EXPECT_EQ(screen[i], gooSea[i]) << "position " << i;
  const auto slot = [](int program, int k) { return kFragmentSlots[kProgramTable[program].firstSlot + k]; };
  const auto lastText = [&](int program) { return slot(program, kProgramTable[program].fragmentCount - 1); };
  EXPECT_EQ(lastText(kPassTable[screen[20]].program), shaders::kTextPlainCopy);
  const PassRecord& last = kPassTable[screen[kPassList[171] - 1]];
  EXPECT_EQ(lastText(last.program), shaders::kTextFinalGrade);
  EXPECT_EQ(last.target, 0);
  // The scene program and that grade are built on the goo sea list's define block.
  EXPECT_EQ(slot(kMapScreenSceneProgram, 1), shaders::kTextGooSeaDefines);
  EXPECT_EQ(slot(last.program, 4), shaders::kTextGooSeaDefines);
}

}  // namespace
