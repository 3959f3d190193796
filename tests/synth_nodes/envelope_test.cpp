// Envelope: stage lengths in samples, the exponential segments, gain and
// activity, and lanes that move through their stages independently.
#include "synth/nodes/envelope.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness/node_rig.h"
#include "synth/dsp_math.h"

namespace synth::test {
namespace {

struct Knobs {
  double attack, decay, sustain, release, level;
};

std::vector<StereoPair> envInputs(const Knobs& k) {
  return {both(k.attack), both(k.decay), both(k.sustain), both(k.release), both(k.level)};
}

double stageOf(const NodeRig& rig) { return leftOf(rig.node->work[kEnvStage]); }
double levelOf(const NodeRig& rig) { return leftOf(rig.node->work[kEnvLevel]); }

TEST(Envelope, KnobRateEnds) {
  resetEngine();
  EXPECT_EQ(leftOf(knobRate(both(0))), 1.0);
  EXPECT_EQ(leftOf(knobRate(both(-3))), 1.0);
  EXPECT_DOUBLE_EQ(leftOf(knobRate(both(1))), 1.0 / 418382.75);
}

// Attack 0: level 1.0 and decay on the trigger sample; falling from the next.
TEST(Envelope, ZeroAttackJumpsToDecayAtOnce) {
  NodeRig rig(kEnvelope, envInputs({0, 0.5, 0.5, 0.5, 0.8}));
  rig.noteOn(0.01);
  EXPECT_EQ(leftOf(rig.step()), 0.8);  // gain already set on the first (control) tick
  EXPECT_EQ(stageOf(rig), 1.0);
  rig.step();
  EXPECT_LT(levelOf(rig), 1.0);
}

// Attack 1 rises by 1/418382.75 a sample and reaches 1.0 after about 418,383 samples.
TEST(Envelope, FullAttackTakesAbout418383Samples) {
  NodeRig rig(kEnvelope, envInputs({1, 0, 1, 0, 1}));
  rig.noteOn(0.01);
  int samples = 0;
  while (stageOf(rig) != 1.0 && samples < 500000) {
    rig.step();
    ++samples;
  }
  EXPECT_NEAR(samples, 418383, 2);
}

// Sustain 1: the decay step is 0 and the decay ends on its first sample.
TEST(Envelope, SustainOneHoldsFullLevel) {
  NodeRig rig(kEnvelope, envInputs({0, 0.7, 1.0, 0.5, 1}));
  rig.noteOn(0.01);
  rig.step();
  rig.step();
  EXPECT_EQ(stageOf(rig), 2.0);
  for (const StereoPair& v : rig.run(1000)) ASSERT_EQ(leftOf(v), 1.0);
}

// Linear release takes 1/r samples from any level.
TEST(Envelope, LinearReleaseLengthIndependentOfLevel) {
  const double releaseKnob = 0.1;  // r = 1 / 419.38...
  resetEngine();
  const double expected = 1.0 / leftOf(knobRate(both(releaseKnob)));
  for (double sustain : {0.5, 1.0}) {
    NodeRig rig(kEnvelope, envInputs({0, 0, sustain, releaseKnob, 1}));
    rig.noteOn(0.01);
    rig.run(10);
    ASSERT_EQ(levelOf(rig), sustain);
    rig.noteOff();
    int samples = 0;
    while (!isZero(rig.node->active) && samples < 100000) {
      rig.step();
      ++samples;
    }
    EXPECT_NEAR(samples, expected, 1.5) << "sustain " << sustain;
  }
}

// Gate low on the trigger sample: attack and release together, never active.
TEST(Envelope, GateLowOnTriggerSampleIsNeverActive) {
  NodeRig rig(kEnvelope, envInputs({0.2, 0.2, 0.5, 0.2, 1}));
  rig.noteOn(0.01);
  rig.noteOff();
  rig.voice.param[kParamTrigger] = both(1.0);
  rig.step();
  EXPECT_EQ(stageOf(rig), 10.0);
  EXPECT_TRUE(isZero(rig.node->active));
}

// Exponential decay with decay knob 0 (factor 2^-10) towards sus = 0.5.
TEST(Envelope, ExponentialDecayValues) {
  NodeRig rig(kEnvelope, envInputs({0, 0, 0.5, 0, 1}), kEnvExponential);
  rig.noteOn(0.01);
  rig.step();
  rig.step();
  EXPECT_NEAR(levelOf(rig), 0.5 + 0.5 * std::ldexp(1.0, -10), 1e-12);
  EXPECT_EQ(stageOf(rig), 1.0);
  rig.step();
  EXPECT_NEAR(levelOf(rig), 0.5 + 0.5 * std::ldexp(1.0, -20), 1e-12);
  EXPECT_EQ(stageOf(rig), 2.0);
}

// Exponential release halves every 1/(10 r) samples and ends after about 16 halvings.
TEST(Envelope, ExponentialReleaseLength) {
  const double releaseKnob = 0.1;
  resetEngine();
  const double halving = 1.0 / (10 * leftOf(knobRate(both(releaseKnob))));
  NodeRig rig(kEnvelope, envInputs({0, 0, 1.0, releaseKnob, 1}), kEnvExponential);
  rig.noteOn(0.01);
  rig.run(4);
  rig.noteOff();
  int samples = 0;
  while (!isZero(rig.node->active) && samples < 100000) {
    rig.step();
    ++samples;
  }
  EXPECT_NEAR(samples, 16 * halving, 2);
}

TEST(Envelope, OutputGain) {
  const struct {
    uint16_t flags;
    double levelKnob, gain;
  } cases[] = {{0, 0.8, 0.8}, {kEnvLevelKnob, 0.75, 1.0}, {kEnvLevelKnob, 0.75 + 6.0 / 128, 2.0}};
  for (const auto& c : cases) {
    NodeRig rig(kEnvelope, envInputs({0, 0, 1.0, 0, c.levelKnob}), c.flags);
    rig.noteOn(0.01);
    EXPECT_NEAR(leftOf(rig.step()), c.gain, 1e-9) << c.flags << " " << c.levelKnob;
  }
}

// Lanes keep their own stages: the left lane with attack 0 reaches sustain
// while the right one is still rising, and then keeps its level (not pinned
// to the sustain input) until both lanes sustain.
TEST(Envelope, LanesAreIndependent) {
  NodeRig rig(kEnvelope, {pairOf(0, 0.2), both(0), both(0.5), both(0.5), both(1)});
  rig.noteOn(0.01);
  rig.run(3);
  EXPECT_EQ(leftOf(rig.node->work[kEnvStage]), 2.0);
  EXPECT_EQ(rightOf(rig.node->work[kEnvStage]), 0.5);
  rig.setInput(2, both(0.25));
  rig.step();
  EXPECT_EQ(leftOf(rig.node->work[kEnvLevel]), 0.5);
}

}  // namespace
}  // namespace synth::test
