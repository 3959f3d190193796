// Simple node types on fixture patches: mix order, the wake switch and its
// decay, pan gains, activity tests with -0.0 and NaN, draw-once randomness,
// controller and voice readers.
#include "synth/nodes/simple_nodes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synth/dsp_math.h"
#include "tests/synth_core/synth_fixture.h"

namespace synth {
namespace {

using SimpleNodes = SynthFixture;

// Returns the pair of draw number count, not a sum, counted from the seed the nodes are expected
// to start with. The generator's state is put back afterwards, so working out an expected value
// does not shift the draws of the nodes under test.
StereoPair firstNoisePairs(int count) {
  NoiseState saved = noiseState;
  noiseState = {1, 31337};
  StereoPair p{};
  for (int i = 0; i < count; ++i) p = noise();
  noiseState = saved;
  return p;
}

TEST_F(SimpleNodes, MixCallsAndAddsFromTheLastInput) {
  load(R"(
    global root @root = Mix(r0, r1, r2)
    global r0 = RandomHold(1.0)
    global r1 = RandomHold(1.0)
    global r2 = RandomHold(1.0)
  )");
  step();
  // Input 2 is called first and so draws the first noise pair.
  EXPECT_EQ(leftBits(node("r2")->output), leftBits(firstNoisePairs(1)));
  EXPECT_EQ(leftBits(node("r1")->output), leftBits(firstNoisePairs(2)));
  EXPECT_EQ(leftBits(node("r0")->output), leftBits(firstNoisePairs(3)));
  // Floating-point addition depends on its order, so the expected sum starts at zero and adds
  // input 2, then 1, then 0. Another order could differ in the last bit, which the comparison of
  // bits would show.
  StereoPair expected = ((zeroPair() + node("r2")->output) + node("r1")->output) + node("r0")->output;
  EXPECT_EQ(leftBits(node("root")->output), leftBits(expected));
}

TEST_F(SimpleNodes, RandomHoldDrawsOnceAndKeepsItsValue) {
  load(R"(
    global root @root = Multiply(hold, 1)
    global hold = RandomHold((0.5, 2.0))
  )");
  step();
  const StereoPair first = node("hold")->output;
  // Fifty more samples also pass several control ticks, so a value drawn anew at either rate would
  // be noticed.
  for (int i = 0; i < 50; ++i) step();
  EXPECT_EQ(leftBits(node("hold")->output), leftBits(first));
  EXPECT_EQ(rightBits(node("hold")->output), rightBits(first));
  // The lanes have different factors to show that each is scaled by its own. Both are powers of
  // two, so the products are exact and can be compared for equality.
  EXPECT_EQ(leftOf(first), leftOf(firstNoisePairs(1)) * 0.5);
  EXPECT_EQ(rightOf(first), rightOf(firstNoisePairs(1)) * 2.0);
}

constexpr const char* kWakePatch = R"(
  global root @root = Multiply(wake0, 1)
  global wake0 @wake0 = Wake(source, 2)
  global source = RandomHold(0.5)
)";

TEST_F(SimpleNodes, WakeSleepsUntilWokenThenComputesAtOnce) {
  load(kWakePatch);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_TRUE(isZero(node("wake0")->output));
  EXPECT_TRUE(isZero(node("source")->output)) << "a sleeping wake node never calls its inputs";
  wake(node("wake0"));
  step();
  // The source's value must arrive in the same sample as the wake, doubled by the second input,
  // with no sample of delay.
  EXPECT_EQ(leftOf(node("wake0")->output), 2 * leftOf(node("source")->output));
  EXPECT_FALSE(isZero(node("source")->output));
}

TEST_F(SimpleNodes, WakeDecaysToSleepAfterAbout179845SilentUpdates) {
  load(R"(
    global root @root = Multiply(wake0, 1)
    global wake0 @wake0 = Wake(0, 1)
  )");
  // Held to the end of the test, so that the long decay runs in the numeric mode of rendering; the
  // number of updates depends on how each tiny step is rounded.
  RenderNumericMode mode;
  wake(node("wake0"));
  int updates = 0;
  // The bound ends the loop if the node never falls asleep; the count is then 300000 and fails the
  // check below.
  while (!isZero(node("wake0")->work[0]) && updates < 300000) {
    step();
    ++updates;
  }
  EXPECT_NEAR(updates, 179845, 3);
  const StereoPair last = node("wake0")->output;
  const uint32_t lastTick = node("wake0")->lastTick;
  step();
  // The output alone could stay the same through a new evaluation, so the unchanged tick is what
  // shows that the node was skipped.
  EXPECT_EQ(node("wake0")->lastTick, lastTick) << "asleep: not evaluated";
  EXPECT_EQ(leftBits(node("wake0")->output), leftBits(last));
}

TEST_F(SimpleNodes, WakeReadTwiceUpdatesItsLevelTwice) {
  load(R"(
    global root @root = Add(wake0, wake0)
    global wake0 @wake0 = Wake(0.5, 0.25)
  )");
  wake(node("wake0"));
  step();
  const double c = kDspConstantValues[25], out = 0.125;
  double once = (0.125 - out) * c + out;
  double twice = (once - out) * c + out;
  EXPECT_EQ(leftOf(node("wake0")->output), 0.125);
  EXPECT_EQ(leftOf(node("wake0")->work[1]), twice);
  // Add reads the same node through both inputs, and each read yields 0.5 * 0.25 = 0.125.
  EXPECT_EQ(leftOf(node("root")->output), 0.25);
}

TEST_F(SimpleNodes, PanGainsFromOppositeLanes) {
  struct Case {
    double left, right;  // position lanes
    double gainLeft, gainRight;
  } cases[] = {
      {0.5, 0.5, std::sqrt(0.5), std::sqrt(0.5)},
      {0.0, 0.0, 1.0, 0.0},
      {1.0, 1.0, 0.0, 1.0},
      {0.25, 0.75, 0.5, 0.5},  // left gain sqrt(1 - right lane), right gain sqrt(left lane)
      {-3.0, 7.0, 0.0, 0.0},   // clamped to 0..1 per lane
  };
  // The signal is 1 in both lanes, so the output of the root is the pair of gains itself.
  load(R"(
    global root @root = Pan(1, pos)
    global pos = Add(0, 0)
  )");
  for (const Case& k : cases) {
    SynthNode* pos = node("pos");
    // Without the empty process function the next step would compute Add(0, 0) again and overwrite
    // the position.
    pos->process = [](SynthNode*) {};  // held at the position set below
    pos->output = pairOf(k.left, k.right);
    while (!isControlTick()) step();
    // Steps on from a control tick, with the new position already in place. A sample taken between
    // control ticks could still show the gains of the previous case.
    step();
    EXPECT_EQ(leftOf(node("root")->output), k.gainLeft) << k.left << "," << k.right;
    EXPECT_EQ(rightOf(node("root")->output), k.gainRight) << k.left << "," << k.right;
  }
}

TEST_F(SimpleNodes, ActivityTestsCompareAsDoubles) {
  struct Case {
    const char* what;
    double activity;
    bool sounding;
  } cases[] = {
      {"1.0", 1.0, true}, {"+0.0", 0.0, false}, {"-0.0", -0.0, false}, {"NaN", NAN, true}, {"tiny", 1e-300, true},
  };
  load(R"(
    global root @root = ActiveGate(out)
    global out = VoiceOutput(0.5, 2, act)
    global act = Add(0, 0)
  )");
  for (const Case& k : cases) {
    node("act")->process = [](SynthNode*) {};
    node("act")->output = splat(k.activity);
    step();
    // The test is a comparison with zero, not a look at the bits: -0.0 equals zero and is silent
    // although its sign bit is set, while NaN is unequal to zero and counts as sounding.
    EXPECT_EQ(!isZero(node("out")->active), k.sounding) << k.what;
    EXPECT_EQ(leftOf(node("root")->output), k.sounding ? 1.0 : 0.0) << k.what;
    // Activity only sets the active pair; the output stays 0.5 * 2 = 1.0 even in the silent cases.
    EXPECT_EQ(leftOf(node("out")->output), 1.0);
  }
  // A set mask or -0.0 in the active pair of the gate's input.
  for (StereoPair active : {allBitsSet(), splat(-0.0)}) {
    node("out")->process = [](SynthNode*) {};
    node("out")->active = active;
    step();
    // A full mask reads as NaN, which is unequal to 0.0, so the gate opens. For -0.0 the second
    // comparison holds whatever isZero makes of the sign bit, so it stays shut.
    EXPECT_EQ(leftOf(node("root")->output), isZero(active) || leftOf(active) == 0.0 ? 0.0 : 1.0);
  }
}

TEST_F(SimpleNodes, ControllerAndVoiceReaders) {
  load(R"(
    global root @root = Mix(ctl)
    global ctl = Controller(2) instrument=3 controller=7
  )");
  // Each instrument owns 128 consecutive controller slots, so controller 7 of instrument 3 is at
  // 391.
  controllerValues[3 * 128 + 7] = splat(0.25);
  step();
  EXPECT_EQ(leftOf(node("ctl")->output), 0.5);
  controllerValues[3 * 128 + 7] = splat(0.5);
  node("ctl")->process(node("ctl"));  // no memo: a second read in the same sample sees the change
  EXPECT_EQ(leftOf(node("ctl")->output), 1.0);
}

TEST_F(SimpleNodes, VoiceParameterTypesReadTheirFieldInOrder) {
  load(R"(
    global root @root = Mix(1)
    voice f = VoiceFreq(2)
    voice p = VoicePitch(2)
    voice v = VoiceVelocity(2)
    voice t = VoiceTrigger(2)
    voice g = VoiceGate(2)
    voice s = VoiceSpare(2)
    voice all = Mix(f, p, v, t, g, s)
  )");
  Voice voice{};
  // Each field holds a different power of ten or a value of its own, so a reader that takes the
  // wrong field gives a wrong number.
  voice.param[kParamFreq] = splat(1);
  voice.param[kParamPitch] = splat(10);
  voice.param[kParamVelocity] = splat(100);
  voice.param[kParamTrigger] = splat(1000);
  voice.param[kParamGate] = splat(10000);
  voice.param[kParamSpare] = splat(123456);  // never written by the engine; the reader still multiplies it
  // The voice readers are not handed a voice; they find it through this global, which has to be
  // set before the nodes are processed.
  currentVoice = &voice;
  voiceSerial = 1;
  SynthNode* all = buildNode(word("all"), BuildMode::kPerVoice);
  all->process(all);
  const double expected[] = {2, 20, 200, 2000, 20000, 246912};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(leftOf(all->inputs[k]->output), expected[k]) << k;
  voice.param[kParamSpare] = zeroPair();
  // A new sample must begin before the second call, or nodes that keep their result for the
  // current sample would not read the changed field.
  ++sampleTick;
  all->process(all);
  EXPECT_EQ(leftOf(all->inputs[5]->output), 0.0);
}

}  // namespace
}  // namespace synth
