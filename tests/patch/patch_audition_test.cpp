// Renders the audition score through the shipped patch once (shared by the
// cases) and checks the sound: finite everywhere, each instrument audible in
// its solo while every other wake node sleeps, and the samplers playing from
// the substitute bank (against a short render without a bank, which also
// repeats the first instruments' solos bit for bit), and the whole render
// against its golden hash. After an intended change of the patch, the engine
// or the substitute bank, regenerate the hash with
//   DEMO_UPDATE_GOLDEN=1 ctest --test-dir build -R patch_audition
// which rewrites tests/patch/audition.hash in the source tree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "harness/audition_render.h"
#include "harness/golden_hash.h"

namespace patch_audition {
namespace {

// RMS floor of a solo: about -60 dBFS.
constexpr double kAudibleRms = 1e-3;
const char* const kGoldenPath = DEMO_SOURCE_DIR "/tests/patch/audition.hash";

class Audition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(loadAuditionScore(DEMO_SOURCE_DIR "/tests/patch/audition.song", &score), "");
    ASSERT_EQ(renderAudition(score.source, false, false, &render), "");
  }
  static AuditionScore score;
  static AuditionRender render;
};
AuditionScore Audition::score;
AuditionRender Audition::render;

TEST_F(Audition, EveryFrameIsFinite) {
  size_t bad = 0;
  for (float f : render.frames) bad += std::isfinite(f) ? 0 : 1;
  EXPECT_EQ(bad, 0u);
}

TEST_F(Audition, EachInstrumentSoundsAloneInItsSolo) {
  for (const Window& w : score.solos) {
    SCOPED_TRACE("instrument " + std::to_string(w.instrument));
    EXPECT_GT(levelsOf(render, w).rms, kAudibleRms);
    const uint16_t self = static_cast<uint16_t>(1u << w.instrument);
    int othersAwake = 0;
    for (uint32_t b = w.startTick; b < w.endTick; ++b) othersAwake += (render.awake[b] & ~self) != 0 ? 1 : 0;
    EXPECT_EQ(othersAwake, 0) << "blocks of the solo in which another instrument's wake node is awake";
    EXPECT_NE(render.awake[w.startTick] & self, 0);
  }
  EXPECT_EQ(render.awake.back(), 0) << "everything asleep once the last tails have died";
}

TEST_F(Audition, StealingAndLegatoKeepVoiceCountsInBounds) {
  // Instrument 11 ends its solo with twelve overlapping notes on eight voices;
  // instruments 4 and 6 play legato: one voice however many keys overlap.
  uint8_t most11 = 0, most4 = 0, most6 = 0;
  for (uint32_t b = score.solos[11].startTick; b < score.solos[11].endTick; ++b)
    most11 = std::max(most11, render.voices[11][b]);
  for (uint32_t b = score.solos[4].startTick; b < score.solos[4].endTick; ++b)
    most4 = std::max(most4, render.voices[4][b]);
  for (uint32_t b = score.solos[6].startTick; b < score.solos[6].endTick; ++b)
    most6 = std::max(most6, render.voices[6][b]);
  EXPECT_EQ(most11, 8);
  EXPECT_EQ(most4, 1);
  EXPECT_EQ(most6, 1);
}

TEST_F(Audition, SamplersPlayTheSubstituteBankAndARenderRepeats) {
  // Instruments 5, 7 and 14 sound only through samplers: with no bank they are
  // silent. The render without a bank plays instruments 0..4 (everything
  // before solo 5) and the three sampler instruments, up to the together part.
  AuditionRender silent;
  const std::string excerpt = auditionExcerpt(score, {0, 1, 2, 3, 4, 5, 7, 14}, score.together.startTick);
  ASSERT_EQ(renderAudition(excerpt, false, true, &silent), "");
  for (int a : {5, 7, 14}) {
    SCOPED_TRACE(a);
    EXPECT_GT(levelsOf(render, score.solos[a]).rms, kAudibleRms);
    EXPECT_LT(levelsOf(silent, score.solos[a]).rms, kAudibleRms / 10) << "only the sleeping wake nodes' residue";
  }
  // Everything else is untouched by the bank (instrument 11's sampled layer
  // aside), and the engine, started anew, renders it again bit for bit.
  EXPECT_EQ(std::memcmp(render.frames.data(), silent.frames.data(),
                        size_t{score.solos[5].startTick} * kFramesPerTick * 2 * sizeof(float)),
            0);
}

// A render that differs from run to run, or any change of what the patch
// plays, shows here (the score is whole blocks long: these are the frames
// `demo --wav` writes of it).
TEST_F(Audition, WholeRenderMatchesTheGoldenHash) {
  const std::string hash = test_support::hashFloats(render.frames.data(), render.frames.size());
  if (test_support::updateGoldenHash(kGoldenPath, hash)) GTEST_SKIP() << "wrote " << kGoldenPath << ": " << hash;
  EXPECT_EQ(hash, test_support::readGoldenHash(kGoldenPath))
      << "the audition render changed; if intended, regenerate with DEMO_UPDATE_GOLDEN=1 (see this file's header)";
}

}  // namespace
}  // namespace patch_audition
