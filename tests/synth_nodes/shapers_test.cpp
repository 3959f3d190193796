// DcBlocker, SoftClip and Saturator: curve values, the pole limit and the
// removal of a DC offset.
#include <gtest/gtest.h>

#include <cmath>

#include "harness/node_rig.h"
#include "response.h"
#include "synth/dsp_math.h"
#include "synth/nodes/envelope.h"

namespace synth::test {
namespace {

struct CurveCase {
  int type;
  std::vector<double> knobs;  // inputs after the signal
  double in, out;
};

TEST(Shapers, CurveValues) {
  const CurveCase cases[] = {
      {kSoftClip, {0.0}, 0.3, 0.3},           // drive 0 is the identity
      {kSoftClip, {0.5}, 0.01, 0.03 / 1.02},  // drive 2: small signals about 3x
      {kSoftClip, {0.5}, 0.5, 0.75},
      {kSoftClip, {0.5}, 1.0, 1.0},                                         // meets the identity at +-1
      {kSoftClip, {0.5}, -2.0, -2.0},                                       // and outside it
      {kSoftClip, {-0.5}, 0.5, 0.5 * (1 - 2.0 / 3) / (1 - 0.5 * 2.0 / 3)},  // negative drive lowers
      {kSoftClip,
       {5.0},
       0.5,
       (1 + 2 * 0.997650146484375 / (1 - 0.997650146484375)) * 0.5 /
           (0.5 * 2 * 0.997650146484375 / (1 - 0.997650146484375) + 1)},
      {kSaturator, {0.0, 0.6}, 0.4, 0.4},                // shape 0: pre- and post-gain cancel
      {kSaturator, {0.25, 0.75}, 0.5, 0.75},             // shape 2, unity gains: 3v / (2|v| + 1)
      {kSaturator, {0.25, 0.75 + 6.0 / 128}, 1.0, 1.5},  // gains 2 and 1/2 move the bend
      {kSaturator, {0.25, 0.75}, -0.5, -0.75},
  };
  for (const CurveCase& c : cases) {
    std::vector<StereoPair> inputs = {both(c.in)};
    for (double k : c.knobs) inputs.push_back(both(k));
    NodeRig rig(c.type, inputs);
    EXPECT_NEAR(leftOf(rig.step()), c.out, 1e-9) << "type " << c.type << " in " << c.in;
  }
}

// A pole of 2 is limited to 0.9999475479125977: a constant input decays away.
TEST(DcBlocker, ConstantInputDecaysWithLimitedPole) {
  NodeRig rig(kDcBlocker, {both(1.0), both(2.0)});
  EXPECT_EQ(leftOf(rig.step()), 1.0);
  std::vector<StereoPair> out = rig.run(200000);
  EXPECT_NEAR(leftOf(out[99]), std::pow(0.9999475479125977, 100), 1e-9);
  EXPECT_LT(leftOf(out.back()), 1e-4);
  EXPECT_GT(leftOf(out.back()), 0.0);
}

// An offset of 0.5 under a sine is removed; the sine passes at full gain.
TEST(DcBlocker, RemovesDcOffset) {
  NodeRig rig(kDcBlocker, {both(0), both(0.999)});
  const double w = 2 * M_PI * 0.01;
  double sum = 0;
  for (int n = 0; n < 30000; ++n) {
    rig.setInput(0, both(0.5 + std::sin(w * n)));
    double y = leftOf(rig.step());
    if (n >= 20000) sum += y;
  }
  EXPECT_NEAR(sum / 10000, 0.0, 1e-3);
  NodeRig sine(kDcBlocker, {both(0), both(0.999)});
  EXPECT_NEAR(measureGain(sine, 0.01), 1.0, 0.01);
}

// A Saturator's gains and an Envelope's knob gain are kept while their
// inputs keep their bits. A level changed between control ticks takes
// effect at the next tick, as in a node that had it from the start.
TEST(ControlRateGains, FollowALevelChangedBetweenTicks) {
  const struct {
    int type;
    uint16_t flags;
    std::vector<StereoPair> inputs;
    int level;  // the input that changes
  } cases[] = {
      {kSaturator, 0, {both(0.5), both(0.25), both(0.75)}, 2},
      {kEnvelope, kEnvLevelKnob, {both(0), both(0), both(1.0), both(0), both(0.75)}, 4},
  };
  const StereoPair newLevel = both(0.75 + 6.0 / 128);
  for (const auto& c : cases) {
    auto lastPeriod = [&](bool fromTheStart) {
      std::vector<StereoPair> inputs = c.inputs;
      if (fromTheStart) inputs[c.level] = newLevel;
      NodeRig rig(c.type, inputs, c.flags);
      rig.noteOn(0.01);
      rig.run(kControlPeriod);
      rig.setInput(c.level, newLevel);
      return rig.run(kControlPeriod);
    };
    const std::vector<StereoPair> changed = lastPeriod(false), fresh = lastPeriod(true);
    for (uint32_t s = 0; s < kControlPeriod; ++s) {
      EXPECT_TRUE(sameBits(changed[s], fresh[s])) << "type " << c.type << ", sample " << s;
    }
  }
}

}  // namespace
}  // namespace synth::test
