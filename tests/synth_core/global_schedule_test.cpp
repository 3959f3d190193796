// Node-major global periods on small patches: each case is a graph or score
// where evaluating the global graph node after node in the wrong period
// would change the bits (a Wake falling asleep mid-period, noise drawn every
// sample before a voice that draws as it starts, a global node drawing its
// start phases behind such a voice, a node that the master and a voice both
// read, a cycle), rendered with voice blocks on and compared with the sample walk.
#include "synth/global_schedule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "synth/voice_blocks.h"
#include "tests/synth_core/song_fixture.h"

namespace synth {
namespace {

class GlobalPeriods : public SongFixture {
 protected:
  // The whole song with the render loop's voice blocks (and with them the
  // node-major global periods) on or off.
  std::vector<float> render(const std::string& patch, const std::string& score, bool blocks) {
    loadSong(patch, score);
    const SongHeader h = song_.header();
    std::vector<float> frames(2 * static_cast<size_t>(h.totalSamples + h.samplesPerTick));
    {
      RenderNumericMode mode;
      voiceBlocksOn = blocks;
      for (int32_t b = 0; b < h.totalSamples; b += h.samplesPerTick) {
        renderBlock(static_cast<uint32_t>(b), h.samplesPerTick, &frames[2 * static_cast<size_t>(b)]);
      }
      voiceBlocksOn = false;
    }
    synthShutdown();
    return frames;
  }
};

// Instrument 0 hisses: its oscillator's smooth-random shape draws noise at
// every cycle start, a few samples apart at this pitch. Instrument 1's voice
// draws a random hold in its first sample. `master` chooses which the walk
// reads first (a Mix reads its last input first).
std::string twoInstruments(const std::string& master, const std::string& more = "") {
  return "global root @root = Multiply(master, 1)\n"
         "global master = " +
         master +
         "\n"
         "global wake0 @wake0 = Wake(mixer0, 0.5)\n"
         "global mixer0 @mixer0 = Mix(mgr0)\n"
         "global mgr0 = VoiceManager(hiss, 0, 0, 0) keys=0..127 voices=8\n"
         "voice hiss = VoiceOutput(hissOsc, 1, 1)\n"
         "voice hissOsc = Oscillator(0, 0, 0.5, 0, 0, 1.0) shape=8 pitch\n"
         "global mixer1 @mixer1 = Mix(mgr1)\n"
         "global mgr1 = VoiceManager(held, 0, 0, 0) keys=0..60 voices=8\n"
         "voice held = VoiceOutput(heldTone, 1, heldGate)\n"
         "voice heldTone = Multiply(heldOsc, heldOffset)\n"
         "voice heldOffset = RandomHold(0.5)\n"
         "voice heldOsc = Oscillator(0, 0, 0.5, 0, 0, 1.0) shape=0 pitch\n"
         "voice heldGate = VoiceGate(1)\n" +
         more;
}

const char* const kTwoScore =
    "song bpm=120 frames=40000 tick=64\n"
    "instrument 0 hiss\nnote 0 120 100 600\n"
    "instrument 1 held\nnote 10 48 100 5\nnote 30 50 100 5\nnote 50 52 100 5\nnote 70 55 100 5\n";

TEST_F(GlobalPeriods, FallBackWhereNodeMajorWouldChangeTheBits) {
  struct Case {
    const char* what;
    std::string patch;
    std::string score;
    bool someNodeMajor;  // some periods run node after node
    bool someWalked;     // some periods are walked
  };
  const Case cases[] = {
      {"a Wake falls asleep inside a period while its voice sounds below the threshold",
       "global root @root = Multiply(master, 1)\n"
       "global master = Mix(wake0)\n"
       "global wake0 @wake0 = Wake(mixer0, 0.00001)\n"
       "global mixer0 @mixer0 = Mix(mgr)\n"
       "global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8\n"
       "voice tone = VoiceOutput(osc, 1, 1)\n"
       "voice osc = Oscillator(0, 0, 0.5, 0, 0, 1.0) shape=0 pitch\n",
       "song bpm=120 frames=300000 tick=64\ninstrument 0 tone\nnote 0 60 100 10\nnote 4000 64 100 10\n", true, true},
      {"noise every sample before a voice that draws as it starts",
       twoInstruments("Mix(wake1, wake0)\nglobal wake1 @wake1 = Wake(mixer1, 0.5)"), kTwoScore, true, true},
      {"noise every sample after a voice that draws as it starts",
       twoInstruments("Mix(wake0, wake1)\nglobal wake1 @wake1 = Wake(mixer1, 0.5)"), kTwoScore, true, true},
      {"a global oscillator draws its start phases behind the noise",
       twoInstruments("Mix(wake1, wake0)\nglobal wake1 @wake1 = Wake(ring1, 0.5)",
                      "global ring1 = Multiply(mixer1, ringOsc)\n"
                      "global ringOsc = Oscillator(0.01, 0, 0.5, 0, 0, 1.0) shape=0 random\n"),
       // A key above instrument 1's range wakes the Wake without a voice.
       "song bpm=120 frames=20000 tick=64\ninstrument 0 hiss\nnote 0 120 100 300\n"
       "instrument 1 held\nnote 40 100 100 5\n",
       true, true},
      {"a global modulator that the master and a voice both read",
       "global root @root = Multiply(master, 1)\n"
       "global master = Mix(wake0, shaped)\n"
       "global shaped = Multiply(wobble, 0.125)\n"
       "global wake0 @wake0 = Wake(mixer0, 0.5)\n"
       "global mixer0 @mixer0 = Mix(mgr0)\n"
       "global mgr0 = VoiceManager(wobbled, 0, 0, 0) keys=0..127 voices=8\n"
       "global wobble = Lfo(0.5, 0, 1.0, 0.25) bipolar\n"
       "voice wobbled = VoiceOutput(wobbledTone, 1, 1)\n"
       "voice wobbledTone = Multiply(wobbledOsc, wobble)\n"
       "voice wobbledOsc = Oscillator(0, 0, 0.5, 0, 0, 1.0) shape=0 pitch\n",
       "song bpm=120 frames=20000 tick=64\ninstrument 0 a\nnote 0 60 100 200\n", false, true},
      {"a feedback loop through a delay",
       "global root @root = Multiply(master, 1)\n"
       "global master = Mix(wake0)\n"
       "global wake0 @wake0 = Wake(loop, 0.5)\n"
       "global loop = Add(mixer0, back)\n"
       "global back = Delay(loop, 0.25) time=3\n"
       "global mixer0 @mixer0 = Mix(mgr)\n"
       "global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8\n"
       "voice tone = VoiceOutput(osc, 1, 1)\n"
       "voice osc = Oscillator(0, 0, 0.5, 0, 0, 0.25) shape=0 pitch\n",
       "song bpm=120 frames=20000 tick=64\ninstrument 0 tone\nnote 0 60 100 200\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> walked = render(c.patch, c.score, false);
    const uint64_t before = globalNodeMajorPeriods;
    const std::vector<float> byNodes = render(c.patch, c.score, true);
    const uint64_t periods = globalNodeMajorPeriods - before;
    const uint64_t total = (byNodes.size() / 2) / kControlPeriod;
    EXPECT_EQ(periods > 0, c.someNodeMajor) << periods << " of " << total << " periods node after node";
    EXPECT_EQ(periods < total, c.someWalked) << periods << " of " << total << " periods node after node";
    ASSERT_EQ(walked.size(), byNodes.size());
    size_t first = 0;
    while (first < walked.size() && std::memcmp(&walked[first], &byNodes[first], sizeof(float)) == 0) ++first;
    EXPECT_EQ(first, walked.size()) << "first different value at frame " << first / 2;
  }
}

// The manager keeps the frequency factor of its last bend value: a bend
// controller that moves must still retune the voice that sounds.
TEST_F(GlobalPeriods, AMovingBendRetunesTheSoundingVoice) {
  const std::string patch =
      "global root @root = Multiply(master, 1)\n"
      "global master = Mix(wake0)\n"
      "global wake0 @wake0 = Wake(mixer0, 0.5)\n"
      "global mixer0 @mixer0 = Mix(mgr)\n"
      "global mgr = VoiceManager(tone, bend, 0, 0) keys=0..127 voices=8\n"
      "global bend = Controller(1) instrument=0 controller=7\n"
      "voice tone = VoiceOutput(osc, 1, 1)\n"
      "voice osc = Oscillator(0, 0, 0.5, 0, 0, 1.0) shape=0 pitch\n";
  const std::string score = "song bpm=120 frames=20000 tick=64\ninstrument 0 tone\nnote 0 60 100 300\n";
  const std::vector<float> still = render(patch, score + "ctl 7 0 0\n", true);
  const std::vector<float> moved = render(patch, score + "ctl 7 0 0\nctl 7 100 127\n", true);
  ASSERT_EQ(still.size(), moved.size());
  const size_t change = 2 * 100 * 64;
  EXPECT_EQ(std::memcmp(still.data(), moved.data(), change * sizeof(float)), 0);
  EXPECT_NE(std::memcmp(still.data() + change + 256, moved.data() + change + 256, 2048 * sizeof(float)), 0);
}

}  // namespace
}  // namespace synth
