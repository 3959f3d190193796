// Delay and Echo: an impulse returns after D - 1 samples in every time mode,
// the all-pass supplies the fraction, and the echo's feedback, ping-pong,
// damping and mix shape the repeats.
#include <gtest/gtest.h>

#include <cmath>

#include "harness/node_rig.h"
#include "synth/dsp_math.h"
#include "synth/nodes/delay_lines.h"

namespace synth::test {
namespace {

constexpr int kRawSamples = 1;  // any mode other than 0, 3, 4

struct TapCase {
  int mode;
  double time;
  double voiceFreq;
  int delay;  // samples from input to output
};

TEST(Delay, ImpulseReturnsAfterDMinusOne) {
  const TapCase cases[] = {
      {kTimeSeconds, 0.5, 0, 44099},                                // 44,100 samples requested
      {kTimeTempo, 15.0 / 32, 0, 25199},                            // one beat at 105 BPM
      {kRawSamples, 100, 0, 99},           {kRawSamples, 2, 0, 3},  // clamped to 4
      {kRawSamples, 1e9, 0, 176398},                                // clamped to N - 1
      {kTimePeriods, 0.5, 1.0 / 128, 127},                          // one period of the voice, a hair short
  };
  for (const TapCase& c : cases) {
    NodeRig rig(kDelay, {both(0), both(c.time)}, static_cast<uint16_t>(c.mode));
    rig.noteOn(c.voiceFreq);
    std::vector<StereoPair> out = rig.impulseResponse(both(1.0), c.delay + 50);
    double elsewhere = 0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
      if (i != c.delay) elsewhere += std::fabs(leftOf(out[i]));
    }
    EXPECT_NEAR(leftOf(out[c.delay]), 1.0, 1e-6) << "mode " << c.mode << " time " << c.time;
    EXPECT_NEAR(rightOf(out[c.delay]), 1.0, 1e-6) << "mode " << c.mode << " time " << c.time;
    EXPECT_LT(elsewhere, 1e-6) << "mode " << c.mode << " time " << c.time;
  }
}

// A fractional D gives a low-frequency phase delay of D - 1 samples, on both
// sides of the point where the tap moves one frame to keep the fraction >= 0.5.
TEST(Delay, FractionalDelayFromTheAllPass) {
  for (double d : {100.3, 100.5, 100.7}) {
    NodeRig rig(kDelay, {both(0), both(d)}, kRawSamples);
    const double w = 2 * M_PI * 0.001;
    double a = 0, b = 0;
    for (int n = 0; n < 12000; ++n) {
      rig.setInput(0, both(std::sin(w * n)));
      double y = leftOf(rig.step());
      if (n >= 2000) {
        a += y * std::sin(w * n);
        b += y * std::cos(w * n);
      }
    }
    EXPECT_NEAR(std::atan2(-b, a) / w, d - 1, 0.01) << d;
  }
}

struct Repeat {
  int at;
  double left, right;
};

struct EchoCase {
  const char* what;
  uint16_t flags;
  double feedback;
  StereoPair impulse;
  std::vector<Repeat> repeats;  // every other output sample is 0
};

// Raw delay of 100 samples, no damping, fully wet.
TEST(Echo, RepeatsFeedbackAndPingPong) {
  const double top = 0.997650146484375;
  const EchoCase cases[] = {
      {"single copy", kRawSamples, 0.0, both(1), {{99, 1, 1}}},
      {"feedback decays", kRawSamples, 0.5, both(1), {{99, 1, 1}, {198, 0.5, 0.5}, {297, 0.25, 0.25}}},
      {"feedback limited", kRawSamples, 2.0, both(1), {{99, 1, 1}, {198, top, top}, {297, top * top, top * top}}},
      {"ping-pong copy", kRawSamples | kEchoPingPong, 0.0, pairOf(1, 0), {{99, 0, 1}}},
      {"ping-pong repeats",
       kRawSamples | kEchoPingPong,
       0.5,
       pairOf(1, 0),
       {{99, 0, 1}, {198, 0.5, 0}, {297, 0, 0.25}}},
  };
  for (const EchoCase& c : cases) {
    NodeRig rig(kEcho, {both(0), both(100), both(c.feedback), both(0), both(1)}, c.flags);
    std::vector<StereoPair> out = rig.impulseResponse(c.impulse, 350);
    size_t next = 0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
      double left = 0, right = 0;
      if (next < c.repeats.size() && c.repeats[next].at == i) {
        left = c.repeats[next].left;
        right = c.repeats[next].right;
        ++next;
      }
      ASSERT_NEAR(leftOf(out[i]), left, 1e-12) << c.what << " sample " << i;
      ASSERT_NEAR(rightOf(out[i]), right, 1e-12) << c.what << " sample " << i;
    }
  }
}

// Damping low-passes each repeat: lower peak, same sum (unity gain at DC).
TEST(Echo, DampingSpreadsTheRepeat) {
  NodeRig rig(kEcho, {both(0), both(100), both(0), both(0.6), both(1)}, kRawSamples);
  std::vector<StereoPair> out = rig.impulseResponse(both(1), 400);
  double sum = 0, peak = 0;
  for (const StereoPair& v : out) {
    sum += leftOf(v);
    peak = std::max(peak, leftOf(v));
  }
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_NEAR(peak, 0.4, 1e-9);
}

TEST(Echo, MixZeroIsDry) {
  NodeRig rig(kEcho, {both(0), both(100), both(0.7), both(0.3), both(0)}, kRawSamples);
  for (int n = 0; n < 500; ++n) {
    StereoPair x = pairOf(std::sin(n * 0.3), std::cos(n * 0.2));
    rig.setInput(0, x);
    StereoPair y = rig.step();
    ASSERT_EQ(leftBits(y), leftBits(x));
    ASSERT_EQ(rightBits(y), rightBits(x));
  }
}

}  // namespace
}  // namespace synth::test
