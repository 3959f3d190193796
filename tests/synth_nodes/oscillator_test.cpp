// Lfo and Oscillator: waveform ranges and transitions, detune, tempo-synced
// rate, random start state and pitch measured from zero crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "harness/node_rig.h"
#include "synth/dsp_math.h"
#include "synth/nodes/oscillators.h"

namespace synth::test {
namespace {

// Oscillator inputs: fm, phase offset, width, coarse, fine, amplitude.
std::vector<StereoPair> oscInputs(double width, double offset = 0.0, double fm = 0.0) {
  return {both(fm), both(offset), both(width), both(0), both(0), both(1)};
}

struct ShapeCase {
  int shape;
  double width;
  double lo, hi;  // expected extremes over whole cycles
};

// Shapes at 1/100 cycle per sample over three cycles; undefined shapes give 0.
TEST(Waveform, ShapesCoverTheirRanges) {
  const ShapeCase cases[] = {
      {0, 1.0, -1, 1}, {0, 0.5, -1, 1}, {1, 0.5, -1, 0.98}, {2, 0.5, -1, 1}, {3, 0.5, -1, 0.98}, {4, 0.5, -1, 1},
      {5, 0.5, -2, 2}, {6, 0.5, -2, 2}, {9, 0.5, -1, 1},    {7, 0.5, 0, 0},  {10, 0.5, 0, 0},    {255, 0.5, 0, 0},
  };
  for (const ShapeCase& c : cases) {
    NodeRig rig(kOscillator, oscInputs(c.width), static_cast<uint16_t>(c.shape | kFollowPitch));
    rig.noteOn(0.01);
    double lo = 1e9, hi = -1e9;
    for (const StereoPair& v : rig.run(300)) {
      lo = std::min(lo, leftOf(v));
      hi = std::max(hi, leftOf(v));
      ASSERT_EQ(leftBits(v), rightBits(v)) << "shape " << c.shape;
    }
    EXPECT_NEAR(lo, c.lo, 0.03) << "shape " << c.shape;
    EXPECT_NEAR(hi, c.hi, 0.03) << "shape " << c.shape;
  }
}

// Width 1 is clamped to 1 - e: exactly one low sample per cycle.
TEST(Waveform, SquareWithFullWidthDropsForTheLastStep) {
  NodeRig rig(kOscillator, oscInputs(1.0), 2 | kFollowPitch);
  rig.noteOn(1.0 / 64);
  std::vector<StereoPair> out = rig.run(64 * 4 + 8);  // the step is a hair below 1/64
  int low = 0;
  for (const StereoPair& v : out) low += leftOf(v) < 0;
  EXPECT_EQ(low, 4);
}

TEST(Waveform, SawDirectionFollowsWidth) {
  const struct {
    double width;
    int direction;
  } cases[] = {{0.5, +1}, {0.25, -1}};
  for (const auto& c : cases) {
    NodeRig rig(kOscillator, oscInputs(c.width), 1 | kFollowPitch);
    rig.noteOn(0.01);
    std::vector<StereoPair> out = rig.run(50);
    for (size_t i = 1; i < out.size(); ++i) {
      ASSERT_GT(c.direction * (leftOf(out[i]) - leftOf(out[i - 1])), 0) << "width " << c.width;
    }
  }
}

// The cycle-start mask is false on the first sample (lastT starts at 0) and
// set exactly on the samples where the wrapped phase falls.
TEST(Waveform, CycleStartMask) {
  NodeRig rig(kOscillator, oscInputs(0.5, 0.26), 3 | kFollowPitch);
  rig.noteOn(1.0 / 32);
  for (int i = 0; i < 100; ++i) {
    rig.step();
    // Phase before the step is about i/32 + 0.26: wraps at i = 24, 56, 88.
    bool expectStart = i > 0 && (i - 24) % 32 == 0;
    EXPECT_EQ(!isZero(rig.node->active), expectStart) << "sample " << i;
  }
}

// Width 0 is a sample-and-hold: holdTo, renewed only at cycle starts. A new
// Lfo holds the value drawn at its first control tick until then.
TEST(Waveform, SmoothRandomWithZeroWidthHolds) {
  expandDspConstants();  // the shared noise sequence from its seeds
  StereoPair draws[5];
  for (StereoPair& d : draws) d = noise();
  NodeRig rig(kLfo, {both(1.0), both(0), both(0), both(1)}, 8 | kLfoBipolar);
  StereoPair held = rig.step();
  EXPECT_EQ(leftBits(held), leftBits(draws[0]));
  EXPECT_EQ(rightBits(held), rightBits(draws[0]));
  int changes = 0;
  for (int i = 0; i < 4500; ++i) {
    StereoPair v = rig.step();
    if (!isZero(rig.node->active)) {
      ++changes;
      ASSERT_LT(changes, 5);
      EXPECT_EQ(leftBits(v), leftBits(draws[changes]));
      EXPECT_EQ(rightBits(v), rightBits(draws[changes]));
    } else {
      ASSERT_EQ(leftBits(v), leftBits(held)) << "sample " << i;
    }
    held = v;
  }
  EXPECT_EQ(changes, 4);  // about 0.001 cycles per sample
}

TEST(Lfo, TempoSyncedRateIsOneCyclePerBeat) {
  const struct {
    double rate;
    double cyclesPerBeat;
  } cases[] = {{0.5, 1.0}, {0.5 + 12.0 / 128, 2.0}, {0.5 - 12.0 / 128, 0.5}};
  for (const auto& c : cases) {
    NodeRig rig(kLfo, {both(c.rate), both(0), both(0.5), both(1)}, 3 | kTempoSync);
    rig.step();
    double expected = c.cyclesPerBeat * 105.0 / 2646000.0;
    // fastExp2 is good to about 2e-5 near whole octaves.
    EXPECT_NEAR(leftOf(rig.node->work[kOscIncrement]) / expected, 1.0, 5e-5) << c.rate;
  }
}

TEST(Lfo, UnipolarModes) {
  const struct {
    uint16_t bits;
    double lo, hi;
  } cases[] = {{0, 0, 1}, {kLfoNegative, -1, 0}, {kLfoBipolar, -1, 1}};
  for (const auto& c : cases) {
    NodeRig rig(kLfo, {both(1.0), both(0), both(1), both(0.5)}, c.bits);
    double lo = 1e9, hi = -1e9;
    for (const StereoPair& v : rig.run(2300)) {
      lo = std::min(lo, leftOf(v));
      hi = std::max(hi, leftOf(v));
    }
    EXPECT_NEAR(lo, 0.5 * c.lo, 1e-3) << c.bits;
    EXPECT_NEAR(hi, 0.5 * c.hi, 1e-3) << c.bits;
  }
}

TEST(Oscillator, SilentPhaseWithoutPitchOrFm) {
  NodeRig still(kOscillator, oscInputs(0.5, 0.3), 3);
  still.noteOn(0.01);
  StereoPair first = still.step();
  for (const StereoPair& v : still.run(500)) ASSERT_EQ(leftBits(v), leftBits(first));

  NodeRig modulated(kOscillator, oscInputs(0.5, 0.3, 0.02), 3);
  modulated.noteOn(0.01);
  modulated.run(100);
  EXPECT_NEAR(leftOf(phaseSlot(modulated.node, 0)[kSlotPhase]), 100 * 0.01, 1e-9);
}

// Three square voices at f, f x 2^(-1/168), f x 2^(-2/168); range [-3, 3].
TEST(Oscillator, UnisonDetune) {
  NodeRig rig(kOscillator, oscInputs(0.5), 2 | (2 << 8) | kFollowPitch);
  rig.noteOn(0.01);
  double lo = 0, hi = 0;
  for (const StereoPair& v : rig.run(20000)) {
    lo = std::min(lo, leftOf(v));
    hi = std::max(hi, leftOf(v));
  }
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 3.0);
  const double p0 = leftOf(phaseSlot(rig.node, 0)[kSlotPhase]);
  const double step = std::pow(2.0, -1.0 / 168);
  EXPECT_NEAR(leftOf(phaseSlot(rig.node, 1)[kSlotPhase]) / p0, step, 1e-9);
  EXPECT_NEAR(leftOf(phaseSlot(rig.node, 2)[kSlotPhase]) / p0, step * step, 1e-9);
  EXPECT_NEAR(leftOf(rig.node->work[kOscIncrement]), 0.01, 1e-12);  // restored after the voices
}

// Seven draws in slot order whatever the unison count.
TEST(Oscillator, RandomStartPhasesDrawnInSlotOrder) {
  NodeRig rig(kOscillator, oscInputs(0.5), 3 | kFollowPitch | kRandomPhase);
  rig.noteOn(0.0);
  rig.step();
  StereoPair eighth = noise();
  expandDspConstants();
  for (int i = 0; i < kPhaseSlotCount; ++i) {
    StereoPair r = noise();
    EXPECT_EQ(leftOf(phaseSlot(rig.node, i)[kSlotPhase]), std::fabs(leftOf(r))) << i;
    EXPECT_EQ(rightOf(phaseSlot(rig.node, i)[kSlotHoldTo]), rightOf(r)) << i;
  }
  EXPECT_EQ(leftBits(noise()), leftBits(eighth));
}

// A sine (shape 0, width 1) following a 440 Hz voice crosses zero upwards
// 440 times a second.
TEST(Oscillator, PitchFromZeroCrossings) {
  NodeRig rig(kOscillator, oscInputs(1.0, 0.5), 0 | kFollowPitch);
  rig.noteOn(440.0 / 44100);
  std::vector<StereoPair> out = rig.run(44100);
  int rising = 0;
  for (size_t i = 1; i < out.size(); ++i) rising += leftOf(out[i - 1]) < 0 && leftOf(out[i]) >= 0;
  EXPECT_NEAR(rising, 440, 1);
}

}  // namespace
}  // namespace synth::test
