// Dynamics: the steady-state gain of the compressor and the expander against
// a constant detector level, and the attack and release times of the detector.
#include "synth/nodes/dynamics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness/node_rig.h"
#include "synth/node_types.h"

namespace synth::test {
namespace {

// Inputs: signal, detector, threshold, ratio, attack, release.
std::vector<StereoPair> inputs(double detector, double thresholdUnits, double ratioInput) {
  return {both(0.3), both(detector), both(0.75 + thresholdUnits / 128), both(ratioInput), both(0.01), both(0.01)};
}

TEST(Dynamics, SteadyGainFollowsTheRatioOnTheActiveSide) {
  struct Case {
    const char* name;
    double detector;   // constant detector amplitude
    double threshold;  // level units
    double ratioInput;
    double gain;  // expected output / signal
  } cases[] = {
      {"compressor, 12 over, ratio 2:1", 1.0, -12, -1.0 / 6, 0.5},
      {"compressor, 24 over, ratio 2:1", 1.0, -24, -1.0 / 6, 0.25},
      {"compressor, 12 over, ratio 4:1", 1.0, -12, -2.0 / 6, std::pow(2.0, -1.5)},
      {"compressor below its threshold", 0.25, -6, -1.0 / 6, 1.0},
      {"expander, 6 under, ratio 1:2", 0.5, 0, 1.0 / 6, 0.5},
      {"expander above its threshold", 0.5, -12, 1.0 / 6, 1.0},
      {"ratio input 0", 1.0, -24, 0, 1.0},
  };
  for (const Case& c : cases) {
    NodeRig rig(kDynamics, inputs(c.detector, c.threshold, c.ratioInput));
    StereoPair out{};
    for (int n = 0; n < 20000; ++n) out = rig.step();
    // The detector adds 1e-5 to the amplitude before taking its level.
    EXPECT_NEAR(leftOf(out) / 0.3, c.gain, 2e-4) << c.name;
  }
}

TEST(Dynamics, SilentDetectorOpensNoGateAboveAnExpandersFloor) {
  NodeRig rig(kDynamics, inputs(0.0, -60, 1.0 / 6));  // ratio 2, threshold -60
  StereoPair out{};
  for (int n = 0; n < 40000; ++n) out = rig.step();
  const double level = 6 * std::log2(1.0000003385357559e-05);
  EXPECT_NEAR(leftOf(out) / 0.3, std::pow(2.0, (level + 60) / 6), 1e-3);
}

// The level covers 99 % of a step in attack x 5644.8 samples rising and ten
// times that falling; a fresh detector starts at full scale.
TEST(Dynamics, AttackAndReleaseTimes) {
  NodeRig rig(kDynamics, {both(0.3), both(0.01), both(0.75), both(-1.0 / 6), both(0.1), both(0.1)});
  const double quiet = 6 * std::log2(0.01 + 1.0000003385357559e-05);
  const int release = static_cast<int>(0.1 * 5644.796875 * 10);
  rig.run(release - 100);
  EXPECT_GT(leftOf(rig.node->work[kDynEnv]), quiet * 0.99) << "not yet settled";
  rig.run(200);
  EXPECT_LT(leftOf(rig.node->work[kDynEnv]), quiet * 0.99) << "released 99 %";
  rig.run(20000);
  rig.setInput(1, both(1.0));
  const int attack = static_cast<int>(0.1 * 5644.796875);
  rig.run(attack - 20);
  EXPECT_LT(leftOf(rig.node->work[kDynEnv]), quiet * 0.01);
  rig.run(40);
  EXPECT_GT(leftOf(rig.node->work[kDynEnv]), quiet * 0.01) << "attacked 99 %";
}

}  // namespace
}  // namespace synth::test
