// Decaying tails under the render thread's numeric mode: the mode flushes
// denormals (read back from the control register), so after loud input and a
// long silence no node state is ever subnormal, which would make each
// operation on it many times slower.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>

#include "harness/node_rig.h"
#include "synth/numeric_mode.h"

namespace synth::test {
namespace {

constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;
constexpr unsigned kRoundTowardZero = 0x6000;

TEST(NumericMode, RenderModeFlushesDenormalsAndTruncates) {
  const unsigned before = _mm_getcsr();
  {
    RenderNumericMode mode;
    const unsigned csr = _mm_getcsr();
    EXPECT_EQ(csr & kFlushToZero, kFlushToZero);
    EXPECT_EQ(csr & kDenormalsAreZero, kDenormalsAreZero);
    EXPECT_EQ(csr & kRoundTowardZero, kRoundTowardZero);
    volatile double tiny = 1e-300;
    EXPECT_EQ(tiny * 1e-20, 0.0);
  }
  EXPECT_EQ(_mm_getcsr() & ~0x3Fu, before & ~0x3Fu);  // restored
}

bool isSubnormal(double x) { return std::fpclassify(x) == FP_SUBNORMAL; }

bool anySubnormal(const SynthNode* node) {
  auto bad = [](StereoPair p) { return isSubnormal(leftOf(p)) || isSubnormal(rightOf(p)); };
  if (bad(node->output) || bad(node->active)) return true;
  for (const StereoPair& p : node->work) {
    if (bad(p)) return true;
  }
  return false;
}

// Samples (of `silence` after 2000 loud ones) in which some state was subnormal.
int subnormalSamples(NodeRig& rig, int silence) {
  for (int n = 0; n < 2000; ++n) {
    rig.setInput(0, pairOf(std::sin(n * 0.3) * 4, std::cos(n * 0.11) * 4));
    rig.step();
  }
  rig.setInput(0, zeroPair());
  int count = 0;
  for (int n = 0; n < silence; ++n) {
    rig.step();
    count += anySubnormal(rig.node);
  }
  return count;
}

std::vector<StereoPair> biquadInputs() { return {both(0), both(0.5), both(0), both(0.75)}; }

// Without the mode a decaying biquad passes through subnormal values, so
// the check below can see them.
TEST(NumericMode, DecayingFilterStateWouldGoSubnormal) {
  NodeRig rig(kBiquad, biquadInputs(), 64 | (1 << 8));
  rig.renderMode = false;
  EXPECT_GT(subnormalSamples(rig, 5000), 0);
}

TEST(NumericMode, NoSubnormalStateAfterLongSilence) {
  const struct {
    int type;
    std::vector<StereoPair> inputs;
    uint16_t flags;
    int silence;
    bool reachesZero;  // the tail ends in exact zeros within the silence
  } cases[] = {
      {kBiquad, biquadInputs(), 64 | (1 << 8), 5000, true},
      // The integrators settle on a tiny normal value (about 1e-306) that truncation keeps.
      {kStateVariableFilter, {both(0), both(0.5), both(0.5)}, 1 | (1 << 8), 60000, false},
      {kDcBlocker, {both(0), both(0.99)}, 0, 100000, true},
      {kEcho, {both(0), both(100), both(0.5), both(0.3), both(0.5)}, 1, 150000, true},
      {kReverb, {both(0), both(1), both(0), both(0.5), both(1), both(1)}, 0, 300000, false},
  };
  for (const auto& c : cases) {
    NodeRig rig(c.type, c.inputs, c.flags);
    EXPECT_EQ(subnormalSamples(rig, c.silence), 0) << "type " << c.type;
    if (c.reachesZero) {
      EXPECT_TRUE(isZero(rig.node->output)) << "type " << c.type << " " << leftOf(rig.node->output);
    }
  }
}

}  // namespace
}  // namespace synth::test
