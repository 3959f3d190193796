// Reverb: line lengths and stereo spread seen as first arrivals, a finite,
// decaying and decorrelated impulse response, width and mix.
#include "synth/nodes/reverb.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness/node_rig.h"
#include "synth/dsp_math.h"

namespace synth::test {
namespace {

// Inputs: signal, input level, room, damping, mix, width.
std::vector<StereoPair> reverbInputs(double level, double room, double damping, double mix, double width) {
  return {both(0), both(level), both(room), both(damping), both(mix), both(width)};
}

TEST(Reverb, LineLengths) {
  resetEngine();
  const struct {
    int line;
    double left, right;
  } cases[] = {{0, 1617, 1640}, {1, 1580, 1557}, {7, 1139, 1116}, {8, 556, 579}, {11, 248, 225}};
  for (const auto& c : cases) {
    StereoPair len = reverbLineLength(c.line);
    EXPECT_EQ(leftOf(len), c.left) << c.line;
    EXPECT_EQ(rightOf(len), c.right) << c.line;
  }
}

// The shortest comb decides the first output: 1116 + 23 frames on the left,
// 1116 on the right (the all-passes pass part of their input at once).
TEST(Reverb, FirstArrivalsShowTheSpread) {
  NodeRig rig(kReverb, reverbInputs(1, 0.5, 0.5, 1, 1));
  std::vector<StereoPair> out = rig.impulseResponse(both(0.5), 1200);
  int firstLeft = -1, firstRight = -1;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    if (firstLeft < 0 && leftOf(out[i]) != 0) firstLeft = i;
    if (firstRight < 0 && rightOf(out[i]) != 0) firstRight = i;
  }
  EXPECT_EQ(firstLeft, 1139);
  EXPECT_EQ(firstRight, 1116);
}

TEST(Reverb, ImpulseResponseDecaysAndIsDecorrelated) {
  NodeRig rig(kReverb, reverbInputs(1, 0.5, 0.3, 1, 1));
  std::vector<StereoPair> out = rig.impulseResponse(both(0.5), 4 * 44100);
  double early = 0, late = 0, ll = 0, rr = 0, lr = 0;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    double l = leftOf(out[i]), r = rightOf(out[i]);
    ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << i;
    if (i < 22050) early += l * l + r * r;
    if (i >= 3 * 44100 + 22050) late += l * l + r * r;
    if (i < 44100) ll += l * l, rr += r * r, lr += l * r;
  }
  EXPECT_GT(early, 0.01);
  EXPECT_LT(late, early * 1e-4);
  EXPECT_LT(std::fabs(lr) / std::sqrt(ll * rr), 0.3);
  EXPECT_FALSE(isZero(rig.node->active));  // the DC blocker's state
}

TEST(Reverb, ZeroWidthGivesIdenticalLanes) {
  NodeRig rig(kReverb, reverbInputs(1, 0.6, 0.2, 1, 0));
  for (const StereoPair& v : rig.impulseResponse(both(0.5), 5000)) {
    ASSERT_EQ(leftBits(v), rightBits(v));
  }
}

// Mix 0 is the dry input exactly; input level 0 leaves the wet part silent.
TEST(Reverb, MixAndInputLevel) {
  const struct {
    double level, mix;
    bool dry;
  } cases[] = {{1, 0, true}, {0, 1, false}};
  for (const auto& c : cases) {
    NodeRig rig(kReverb, reverbInputs(c.level, 0.5, 0.5, c.mix, 1));
    for (int n = 0; n < 3000; ++n) {
      StereoPair x = pairOf(std::sin(n * 0.3), std::cos(n * 0.7));
      rig.setInput(0, x);
      StereoPair y = rig.step();
      ASSERT_EQ(leftOf(y), c.dry ? leftOf(x) : 0.0) << n;
      ASSERT_EQ(rightOf(y), c.dry ? rightOf(x) : 0.0) << n;
    }
  }
}

}  // namespace
}  // namespace synth::test
