// The built-in song rendered by every render path gives the same bits: sample
// by sample, with voice blocks on the render thread alone, and with voice
// blocks on worker threads, which render runs of periods ahead of the walk
// and the instruments' private effect chains with them, a manager's voices
// split over two threads where they can be (their sums replayed in the
// walk's order); in both block paths voices run node after node where they
// can, and so does the global graph (buses, effects, Wakes, the managers'
// outputs) in almost every period. A changed order of sums, a
// voice admitted to a block that should not be, a run that outlasts an
// event, or a worker that races the render thread changes the song
// somewhere. The plain build renders the whole song; the sanitizer
// builds (labelled thread, so the thread sanitizer runs it) its first 20 s.
#include <gtest/gtest.h>

#include <cstring>

#include "synth/global_schedule.h"
#include "synth/voice_blocks.h"
#include "synth/voice_manager.h"
#include "synth/voice_schedule.h"
#include "synth/voice_workers.h"
#include "tests/song/song_render.h"

namespace {

#ifdef DEMO_SANITIZED_BUILD
constexpr int32_t kFrames = 20 * 44100;
#else
constexpr int32_t kFrames = 0;  // the whole song
#endif

struct RenderPath {
  const char* name;
  bool blocks;
  int threads;
  int parts;  // every run that can be split is split into so many parts; 0 = none
};

std::vector<float> renderBy(const RenderPath& path) {
  synth::voiceBlocksAllowed = path.blocks;
  synth::setSynthThreads(path.threads);
  synth::splitRunParts = path.parts;
  std::vector<float> frames;
  EXPECT_EQ(song_test::renderBuiltinSong(kFrames, &frames), "");
  synth::voiceBlocksAllowed = true;
  synth::setSynthThreads(1);
  synth::splitRunParts = 0;
  return frames;
}

TEST(SongPaths, EveryRenderPathGivesTheSameBits) {
  const std::vector<float> bySample = renderBy({"sample by sample", false, 1, 0});
  const uint64_t before = synth::voiceBlocksRendered;
  const uint64_t nodesBefore = synth::nodeMajorVoicePeriods;
  const uint64_t restsBefore = synth::periodRestsWithDraws;
  for (const RenderPath& path :
       {RenderPath{"voice blocks", true, 1, 0}, RenderPath{"voice blocks on 3 threads, runs split", true, 3, 2}}) {
    const uint64_t chainsBefore = synth::voiceChainPeriods;
    const uint64_t splitBefore = synth::voiceSplitPeriods;
    const uint64_t globalBefore = synth::globalNodeMajorPeriods;
    const std::vector<float> frames = renderBy(path);
    // Nine periods in ten: only periods with a Wake falling asleep, a first
    // run or noise out of order are walked.
    EXPECT_GT(10 * (synth::globalNodeMajorPeriods - globalBefore), 9 * frames.size() / 2 / 16)
        << path.name << ": the global graph was hardly run node after node";
    if (path.threads > 1) {
      EXPECT_GT(synth::voiceChainPeriods - chainsBefore, 10000u) << path.name << ": the chains stayed on the walk";
      EXPECT_GT(synth::voiceSplitPeriods - splitBefore, 10000u) << path.name << ": no run was split";
    }
    ASSERT_EQ(frames.size(), bySample.size()) << path.name;
    size_t first = 0;
    while (first < frames.size() && std::memcmp(&frames[first], &bySample[first], sizeof(float)) == 0) ++first;
    EXPECT_EQ(first, frames.size()) << path.name << ": first different value at frame " << first / 2;
  }
  EXPECT_GT(synth::voiceBlocksRendered - before, 100000u) << "the block paths were hardly used";
  EXPECT_GT(synth::nodeMajorVoicePeriods - nodesBefore, 100000u) << "voices hardly ran node after node";
  // The wind's voices, which draw noise at cycle starts, node after node
  // after each period's first sample: about 225,000 periods of the whole
  // song and 54,000 of its first 20 s in each block path.
  EXPECT_GT(synth::periodRestsWithDraws - restsBefore, kFrames == 0 ? 300000u : 60000u)
      << "the wind's periods stayed on the walk";
}

}  // namespace
