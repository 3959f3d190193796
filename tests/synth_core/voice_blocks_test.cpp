// Voice blocks: the shipped patch rendered with voices evaluated a control
// period at a time, voice after voice or each voice node after node, gives
// the same bits as sample by sample, on a dense score
// whose voices end mid-period, glide, hold random values, read global LFOs
// that only their instrument reads (9, 12, 13), fall asleep behind their wake
// and share the noise generator with the wind (0), whose voices draw noise at
// their oscillators' cycle starts.
#include "synth/voice_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "synth/bank_choice.h"
#include "synth/builtin_patch.h"
#include "synth/graph_builder.h"
#include "synth/numeric_mode.h"
#include "synth/render_thread.h"
#include "synth/score/song_compiler.h"
#include "synth/sequencer.h"
#include "synth/song.h"
#include "synth/synth_init.h"
#include "synth/voice_schedule.h"

namespace synth {
namespace {

// About 8.6 s at 105 bpm: every instrument, short notes next to long ones,
// overlapping legato notes (4, 6), drums on all three keys, and a second
// round of the instruments whose voices read their own global LFOs (9, 12,
// 13) after the first voices ended, so that those LFOs must have run
// exactly as often as sample by sample. The held snare
// outlives its sample: instrument 7 falls asleep with that voice still
// sounding, and the hat at tick 5700 wakes it again.
const char* const kScore = R"(song bpm=105 frames=380000 tick=64
instrument 0 wind
note 0 24 127 900
instrument 1 kick
note 0 37 100 20
note 400 37 100 20
note 1500 37 90 15
instrument 2 bass
note 100 36 110 300
note 1700 43 100 200
instrument 3 pluck
note 50 60 100 40
note 51 64 90 60
note 700 67 80 30
instrument 4 lead
note 200 72 100 300
note 350 74 100 300
note 600 76 100 100
instrument 5 tone
note 300 60 100 200
note 1200 62 100 50
instrument 6 pad
note 0 48 100 800
note 500 52 100 900
instrument 7 drums
note 10 62 100 5200
note 20 60 100 5
note 30 59 100 40
note 5700 60 120 10
instrument 8 bell
note 150 72 100 100
instrument 9 arp
note 400 60 100 50
note 450 63 100 50
note 5550 65 100 30
instrument 10 pipe
note 800 55 100 400
instrument 11 choir
note 100 60 100 500
note 110 64 100 500
instrument 12 strings
note 1000 48 100 600
note 5600 55 100 30
instrument 13 sync
note 1300 60 100 300
note 5650 62 100 30
instrument 14 echo
note 600 67 100 100
instrument 15 sine
note 0 69 100 150
note 3000 72 100 300
)";

// Chords of the wind (0), whose oscillators draw noise at cycle starts, so
// that its voices' draws interleave sample by sample and the voice order
// changes as voices finish mid-period (short notes inside long ones), with
// notes of other instruments starting meanwhile: new voices draw on their
// first control tick (the random holds of 3, the random phases of 9).
const char* const kWindScore = R"(song bpm=105 frames=400000 tick=64
instrument 0 wind
note 0 24 127 400
note 0 31 110 30
note 3 36 100 120
note 9 43 90 12
note 40 48 100 50
note 41 55 100 200
note 300 60 100 100
instrument 3 pluck
note 20 60 100 40
note 150 64 100 40
instrument 9 arp
note 60 60 100 50
note 310 63 100 50
)";

// The render thread's loop, with voice blocks on or off.
std::vector<float> render(const char* score, bool blocks, bool byNodes) {
  nodeMajorAllowed = byNodes;
  song_compiler::CompiledSong compiled = song_compiler::compileSong(score, &kBuiltinPatch);
  EXPECT_TRUE(compiled.errors.empty()) << song_compiler::formatErrors("score", compiled.errors);
  SongBlock song;
  song.bytes = compiled.bytes;
  setBankChoice(BankChoice{}, false);
  EXPECT_EQ(synthInit(kBuiltinPatch, &song), "");
  const SongHeader h = song.header();
  std::vector<float> frames(static_cast<size_t>(h.totalSamples + h.samplesPerTick) * 2);
  {
    RenderNumericMode mode;
    tempoPair = splat(static_cast<double>(h.bpm));
    resetSequencer(song);
    voiceBlocksOn = blocks;
    for (int32_t b = 0; b < h.totalSamples; b += h.samplesPerTick) {
      renderBlock(static_cast<uint32_t>(b), h.samplesPerTick, &frames[2 * static_cast<size_t>(b)]);
    }
    voiceBlocksOn = false;
  }
  synthShutdown();
  nodeMajorAllowed = true;
  return frames;
}

// The first frame at which two renders differ, or their size.
size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  size_t first = 0;
  while (first < a.size() && first < b.size() && std::memcmp(&a[first], &b[first], sizeof(float)) == 0) ++first;
  return first;
}

TEST(VoiceBlocks, SameBitsAsSampleBySample) {
  const std::vector<float> bySample = render(kScore, false, false);
  struct Path {
    const char* name;
    bool byNodes;
  };
  for (const Path& path : {Path{"voice after voice", false}, Path{"node after node", true}}) {
    const uint64_t blocksBefore = voiceBlocksRendered;
    const uint64_t nodesBefore = nodeMajorVoicePeriods;
    const std::vector<float> byBlock = render(kScore, true, path.byNodes);
    EXPECT_GT(voiceBlocksRendered - blocksBefore, 1000u) << path.name << ": the block path was hardly used";
    if (path.byNodes) {
      EXPECT_GT(nodeMajorVoicePeriods - nodesBefore, 1000u) << path.name << ": voices hardly ran node after node";
    } else {
      EXPECT_EQ(nodeMajorVoicePeriods, nodesBefore) << path.name;
    }
    ASSERT_EQ(bySample.size(), byBlock.size());
    EXPECT_EQ(firstDifference(bySample, byBlock), bySample.size())
        << path.name << ": first different value at frame " << firstDifference(bySample, byBlock) / 2;
  }
}

// The wind's periods after their first sample run node after node with the
// noise drawn ahead; a draw in the wrong order changes the sound from there on.
TEST(VoiceBlocks, TheWindsDrawsComeInTheWalksOrder) {
  const std::vector<float> bySample = render(kWindScore, false, false);
  const uint64_t before = periodRestsWithDraws;
  const std::vector<float> byNodes = render(kWindScore, true, true);
  EXPECT_GT(periodRestsWithDraws - before, 300u) << "the wind's periods stayed on the walk";
  ASSERT_EQ(bySample.size(), byNodes.size());
  EXPECT_EQ(firstDifference(bySample, byNodes), bySample.size())
      << "first different value at frame " << firstDifference(bySample, byNodes) / 2;
}

}  // namespace
}  // namespace synth
