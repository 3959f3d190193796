// Period rests: a manager whose voices draw noise at cycle starts renders
// the rest of a period after its first sample node after node, drawing that
// noise ahead in the walk's order. That is the walk's order only while no
// other node can draw before the period ends; where another can, the
// manager must keep to the walk. Each case renders a small two-instrument
// patch both ways and compares the bits; with the manager's check of the
// other nodes removed, the last three cases differ from the second frame or
// so on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "synth/voice_blocks.h"
#include "synth/voice_schedule.h"
#include "tests/synth_core/song_fixture.h"

namespace synth {
namespace {

class PeriodRests : public SongFixture {
 protected:
  // The whole score, with voice blocks (and so period rests) on or off.
  std::vector<float> render(const std::string& patch, const std::string& score, bool blocks) {
    loadSong(patch, score);
    const SongHeader h = song_.header();
    std::vector<float> frames(2 * static_cast<size_t>(h.totalSamples));
    RenderNumericMode mode;
    voiceBlocksOn = blocks;
    for (int32_t b = 0; b < h.totalSamples; b += h.samplesPerTick) {
      renderBlock(static_cast<uint32_t>(b), h.samplesPerTick, &frames[2 * static_cast<size_t>(b)]);
    }
    voiceBlocksOn = false;
    synthShutdown();
    return frames;
  }
};

// Instrument 0 plays `wind` (a smooth-random oscillator), chords whose notes
// start and end at other times; instrument 1 plays `other`, one note that
// sounds all along.
std::string patchWith(const std::string& other, const std::string& extra, const std::string& master) {
  return R"(
    global root @root = Multiply(master, 1)
    global master = Sum()" +
         master + R"()
    global wake0 @wake0 = Wake(mixer0, 1)
    global wake1 @wake1 = Wake(mixer1, 1)
    global mixer0 @mixer0 = Mix(mgr)
    global mixer1 @mixer1 = Mix(mgr1)
    global mgr = VoiceManager(wind, 0, 0, 0) keys=0..127 voices=8
    global mgr1 = VoiceManager(other, 0, 0, 0) keys=0..127 voices=8
    voice wind = VoiceOutput(hiss, env, alive)
    voice hiss = Oscillator(0.7, 0.6, 0.2, 0.04, 0, 0.9) shape=8 pitch
    voice env = Envelope(0.1, 0.2, 0.8, 0.1, 1.0)
    voice alive = ActiveGate(env)
    voice other = VoiceOutput()" +
         other + R"(, env, alive)
    voice tone = Oscillator(0, 0, 0.5, 0, 0, 0.5) shape=0 pitch
  )" + extra;
}

constexpr const char* kScore = R"(song bpm=120 frames=24000 tick=64
instrument 0 wind
note 0 40 100 200
note 3 47 100 120
note 9 52 100 40
instrument 1 other
note 0 60 100 1000
)";

TEST_F(PeriodRests, DrawAheadOnlyWhereNothingElseDrawsMeanwhile) {
  struct Case {
    const char* what;
    std::string other, extra, master;
    bool rests;  // the wind's manager renders period rests (the others may, where it is alone)
  };
  const Case cases[] = {
      {"the other instrument draws no noise", "tone", "", "wake0, wake1", true},
      {"the other instrument's voices draw at cycle starts too", "hiss", "", "wake0, wake1", false},
      {"the other instrument's random hold draws until its range is not zero", "held", "voice held = RandomHold(0)\n",
       "wake0, wake1", false},
      {"a smooth-random global modulator", "tone", "global wobble = Lfo(0.9, 0, 1.0, 0.25) shape=8\n",
       "wake0, wake1, wobble", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string patch = patchWith(c.other, c.extra, c.master);
    const std::vector<float> bySample = render(patch, kScore, false);
    const uint64_t before = periodRestsWithDraws;
    const std::vector<float> byNodes = render(patch, kScore, true);
    if (c.rests) {
      EXPECT_GT(periodRestsWithDraws, before) << "the wind stayed on the walk";
    }
    ASSERT_EQ(byNodes.size(), bySample.size());
    size_t first = 0;
    while (first < bySample.size() && std::memcmp(&bySample[first], &byNodes[first], sizeof(float)) == 0) ++first;
    EXPECT_EQ(first, bySample.size()) << "first different value at frame " << first / 2;
  }
}

}  // namespace
}  // namespace synth
