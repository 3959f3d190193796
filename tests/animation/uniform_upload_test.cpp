// The animation reaches the passes: after the start-up's precalculation run
// and after frames in two scenes, every pass program that declares a track's
// uniform, uV or uFrustum holds the values evaluated for that frame's
// section and local beat.
#include <gtest/gtest.h>

#include <string>

#include "harness/gl_harness.h"
#include "platform/gl_api.h"
#include "player/animation.h"
#include "player/player.h"
#include "player/timeline.h"
#include "shaders/string_table.h"

namespace {

using platform::gl;

struct Checked {
  int tracks = 0, views = 0, frustums = 0;
};

void expectUniform(unsigned program, const char* name, int count, const float* expected, int* checked,
                   const std::string& where) {
  const int location = gl.GetUniformLocation(program, name);
  if (location < 0) return;
  float value[16] = {};
  gl.GetUniformfv(program, location, value);
  for (int i = 0; i < count; ++i) EXPECT_EQ(value[i], expected[i]) << name << "[" << i << "] " << where;
  ++*checked;
}

// Checks every pass of the section's list that the run drew.
Checked expectSectionUploaded(const player::PlayerState& state, int section, bool precalcRun) {
  Checked checked;
  const int position = player::kSectionPassList[section];
  for (int i = 1; i <= player::kPassList[position]; ++i) {
    const int pass = player::kPassList[position + i];
    // The precalculation run skips the window pass, a frame the precalculated targets.
    const int target = player::kPassTable[pass].target;
    if (precalcRun ? target == 0 : target >= 1 && player::renderTarget(target).precalc) continue;
    const unsigned program = state.programs[player::kPassTable[pass].program];
    const std::string where = "in pass " + std::to_string(pass) + ", section " + std::to_string(section);
    const int first = player::kSectionTracks[section][0];
    for (int t = 0; t < player::kSectionTracks[section][1]; ++t) {
      const player::UniformTrack& track = player::kUniformTracks[first + t];
      expectUniform(program, shaders::kStringTable[track.name], track.components, state.trackValues[t], &checked.tracks,
                    where);
    }
    expectUniform(program, "uV", 16, state.viewMatrix, &checked.views, where);
    expectUniform(program, "uFrustum", 16, state.frustumMatrix, &checked.frustums, where);
  }
  return checked;
}

void expectEvaluatedAt(const player::PlayerState& state, int section, float localBeat) {
  player::PlayerState fresh;
  player::evaluateSectionTracks(fresh, section, localBeat);
  player::buildFrustum(fresh, state.clientWidth, state.clientHeight);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(state.viewMatrix[i], fresh.viewMatrix[i]) << "m" << i << " of section " << section;
    EXPECT_EQ(state.frustumMatrix[i], fresh.frustumMatrix[i]) << "frustum " << i;
  }
}

TEST(UniformUpload, PassesHoldTheFramesTracksCameraAndFrustum) {
  std::string reason;
  if (!testgl::ensureContext(&reason)) GTEST_SKIP() << reason;
  player::PlayerState& state = testgl::startedPlayer();

  // The precalculation run draws every pass of section 0 but the last at beat 0.
  expectEvaluatedAt(state, 0, 0.0f);
  // uV and uFrustum are checked in every program whose texts use them; the
  // animated post uniforms (uSharpDist, uSaturation, ...) are always there.
  EXPECT_GT(expectSectionUploaded(state, 0, true).tracks, 0);

  for (float beat : {100.0f, 300.5f}) {
    const int section = player::findSection(beat);
    ASSERT_TRUE(player::drawFrame(state, beat / 1.75f, beat));
    expectEvaluatedAt(state, section, beat - player::kSectionBeats[section][0]);
    EXPECT_GT(expectSectionUploaded(state, section, false).tracks, 0) << "beat " << beat;
  }
}

}  // namespace
