// Split runs: a manager whose voices run on several threads at once gives
// the walk the same sums, bit for bit and in double precision, as sample by
// sample. The voices are sines of different pitches, so three or more of
// them summed in another order differ in the last bits (which the song's
// float output would mostly round away); notes overlap and end in their
// releases in the middle of runs, so voices leave the parts while the run
// goes on. With voices that read a private LFO, the LFO is computed ahead of
// the voices and must end up exactly as often run as sample by sample; a
// controller the voices read is evaluated once for the run.
// Labelled thread: the thread sanitizer runs it too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "synth/event_horizon.h"
#include "synth/voice_blocks.h"
#include "synth/voice_workers.h"
#include "tests/synth_core/song_fixture.h"

namespace synth {
namespace {

// The master reads the mixer beside the Wake, so the mixer is no private
// chain: the walk itself reads the manager's sums, which the test records.
// `{SIGNAL}` is what the voices play.
std::string patchWith(const std::string& signal, const std::string& more) {
  return R"(
    global root @root = Sum(wake0, direct)
    global wake0 @wake0 = Wake(mixer0, 1)
    global direct = Multiply(mixer0, 0.5)
    global mixer0 @mixer0 = Mix(mgr)
    global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8
    voice tone = VoiceOutput()" +
         signal + R"(, env, alive)
    voice osc = Oscillator(0, 0, 1.0, 0, 0, 1.0) shape=0 pitch
    voice env = Envelope(0.01, 0.2, 0.5, 0.1, 1) exponential
    voice alive = ActiveGate(env)
  )" + more;
}

// Two rounds of six to eight overlapping notes, then single notes whose
// releases end long before the next event: the private LFO of the second
// case must then have run exactly up to the last sample a voice read it.
// The controller the third case reads changes while the second round plays.
const char* const kScore = R"(song bpm=120 frames=88200 tick=64
instrument 0 tone
ctl 7 0 100
ctl 7 320 60
note 0 48 100 200
note 2 55 90 180
note 4 60 110 160
note 6 64 80 140
note 8 67 100 120
note 10 71 70 100
note 300 50 100 150
note 301 57 100 150
note 302 62 100 150
note 303 65 100 150
note 304 69 100 150
note 305 72 100 150
note 306 76 100 150
note 307 79 100 150
note 700 60 100 20
note 701 64 100 20
note 1000 67 100 20
note 1001 71 100 20
)";

class SplitRuns : public SongFixture {
 protected:
  // The manager's output at every sample of the song.
  std::vector<StereoPair> render(const std::string& patch, bool threaded) {
    loadSong(patch, kScore);
    planEventHorizon(song_);
    const int32_t frames = song_.header().samplesPerTick;
    std::vector<StereoPair> sums;
    std::vector<float> out(2 * static_cast<size_t>(frames));
    RenderNumericMode mode;
    voiceBlocksOn = threaded;
    if (threaded) startVoiceWorkers();
    for (int32_t b = 0; b < song_.header().totalSamples; b += frames) {
      runSequencerBlock(static_cast<uint32_t>(b));
      for (int32_t s = 0; s < frames; ++s) {
        renderFrame(&out[2 * static_cast<size_t>(s)]);
        sums.push_back(manager()->output);
      }
    }
    finishVoiceBlocks();  // forgets the managers met, as every render does
    if (threaded) stopVoiceWorkers();
    voiceBlocksOn = false;
    synthShutdown();
    return sums;
  }
};

TEST_F(SplitRuns, SumsComeInTheWalksOrder) {
  struct Case {
    const char* what;
    std::string patch;
  };
  const Case cases[] = {
      {"voices on their own", patchWith("osc", "")},
      {"voices reading a private LFO", patchWith("wobbled",
                                                 "voice wobbled = Multiply(osc, wobble)\n"
                                                 "global wobble = Lfo(0.5, 0, 1.0, 0.25) flags=512\n")},
      {"voices reading a controller", patchWith("scaled",
                                                "voice scaled = Multiply(osc, level)\n"
                                                "global level = Controller(0.75) instrument=0 controller=7\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<StereoPair> bySample = render(c.patch, false);
    setSynthThreads(3);
    splitRunParts = 2;
    const uint64_t before = voiceSplitPeriods;
    const std::vector<StereoPair> split = render(c.patch, true);
    setSynthThreads(1);
    splitRunParts = 0;
    EXPECT_GT(voiceSplitPeriods - before, 100u) << "no run was split";
    ASSERT_EQ(split.size(), bySample.size());
    size_t first = 0;
    while (first < split.size() && std::memcmp(&split[first], &bySample[first], sizeof(StereoPair)) == 0) ++first;
    EXPECT_EQ(first, split.size()) << "first different sum at frame " << first;
    bool sounds = false;
    for (const StereoPair& p : bySample) sounds = sounds || !isZero(p);
    EXPECT_TRUE(sounds);
  }
}

}  // namespace
}  // namespace synth
