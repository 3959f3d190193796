// Waveguide and readFrameLinear: the interpolated, once-wrapped frame read;
// the loop ringing at the voice's pitch, its damping on release, and the
// delay clamp at zero frequency.
#include "synth/nodes/waveguide.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness/node_rig.h"
#include "synth/dsp_math.h"
#include "synth/nodes/read_frame_linear.h"

namespace synth::test {
namespace {

TEST(ReadFrameLinear, InterpolatesAndWrapsOnce) {
  resetEngine();
  constexpr int n = 8;
  alignas(16) StereoPair frames[n];
  for (int i = 0; i < n; ++i) frames[i] = pairOf(i, 10 * i);
  const struct {
    StereoPair pos;
    double left, right;
  } cases[] = {
      {pairOf(2.5, 3.25), 2.5, 32.5},  // lanes read their own positions
      {both(-0.25), 1.75, 17.5},       // between frames N - 1 and 0
      {both(n - 0.25), 1.75, 17.5},
      {both(n + 0.5), 0.5, 5},  // one wrap down
      {both(0), 0, 0},
      {both(7), 7, 70},
      {both(6.5), 6.5, 65},  // the last position with a next frame before the end
      {pairOf(6.5, 7.5), 6.5, 35},
  };
  for (const auto& c : cases) {
    StereoPair v = readFrameLinear(frames, both(n), c.pos);
    EXPECT_DOUBLE_EQ(leftOf(v), c.left) << leftOf(c.pos);
    EXPECT_DOUBLE_EQ(rightOf(v), c.right) << rightOf(c.pos);
  }
  // Beyond one wrap the read stays inside the buffer (a NaN reads frame 0 and
  // yields NaN; the sanitizer build checks that nothing outside is touched).
  for (double p : {-3.0 * n, 5.0 * n}) {
    StereoPair v = readFrameLinear(frames, both(n), both(p));
    EXPECT_TRUE(leftOf(v) >= 0 && leftOf(v) <= 7) << p;
  }
  EXPECT_TRUE(std::isnan(leftOf(readFrameLinear(frames, both(n), both(std::nan(""))))));
}

// Inputs: junction position, stiffness, pressure, stretch, offset.
std::vector<StereoPair> waveguideInputs() { return {both(0.5), both(0.5), both(0), both(0), both(0)}; }

// Period from the first autocorrelation peak after lag minLag.
int measuredPeriod(const std::vector<double>& x, int minLag, int maxLag) {
  int best = minLag;
  double bestScore = -1e300;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double s = 0;
    for (size_t i = 0; i + lag < x.size(); ++i) s += x[i] * x[i + lag];
    if (s > bestScore) bestScore = s, best = lag;
  }
  return best;
}

// With the key up the junction's reflection sits at its floor and the two
// lines form one loop of delay1 + delay2 = D (1 + stretch / 12) samples,
// D = one period less 1.5, plus about 1.9 samples of loop filter: excited by
// a pressure impulse it rings at the voice's pitch (stretched by in3).
TEST(Waveguide, RingsAtTheVoicePitch) {
  const struct {
    double period, stretch, expected;
  } cases[] = {{100, 0, 100}, {200, 0, 200}, {100, 1, 98.5 * 13 / 12 + 1.9}};
  for (const auto& c : cases) {
    std::vector<StereoPair> inputs = waveguideInputs();
    inputs[3] = both(c.stretch);
    NodeRig rig(kWaveguide, inputs);
    rig.noteOn(1.0 / c.period, 0.8);
    rig.noteOff();
    rig.setInput(2, both(1.0));
    rig.step();
    rig.setInput(2, both(0));
    rig.run(2000);
    std::vector<double> tail;
    for (const StereoPair& v : rig.run(3000)) tail.push_back(leftOf(v));
    int lag = measuredPeriod(tail, static_cast<int>(c.period * 0.7), static_cast<int>(c.period * 1.3));
    EXPECT_NEAR(lag, c.expected, c.expected * 0.015) << c.period << " " << c.stretch;
  }
}

// After the key is released the loop loses energy in every stretch of ten
// periods (the loop filter's loss; the reflection no longer feeds it).
TEST(Waveguide, ReleasedLoopDecays) {
  NodeRig rig(kWaveguide, waveguideInputs());
  rig.noteOn(0.01, 0.8);
  rig.setInput(2, both(1.0));
  rig.run(300);
  rig.setInput(2, both(0));
  rig.run(1000);
  rig.noteOff();
  double previous = 1e300, first = 0, last = 0;
  for (int window = 0; window < 20; ++window) {
    double energy = 0;
    for (const StereoPair& v : rig.run(1000)) energy += leftOf(v) * leftOf(v);
    if (window == 0) first = energy;
    last = energy;
    EXPECT_LT(energy, previous) << "window " << window;
    previous = energy;
  }
  EXPECT_GT(first, 0);
  EXPECT_LT(last, first * 1e-3);
}

// At zero frequency the stretched second delay would exceed the line: both
// delays are held at N - 1 and every read stays inside the buffer.
TEST(Waveguide, ZeroFrequencyClampsTheDelays) {
  NodeRig rig(kWaveguide, {both(0.0), both(0.5), both(0.5), both(1.0), both(0)});
  rig.noteOn(0.0, 1.0);
  for (const StereoPair& v : rig.run(30000)) ASSERT_TRUE(std::isfinite(leftOf(v)));
  EXPECT_LE(leftOf(rig.node->work[kWgDelay1]), kWaveguideLineFrames - 1);
  EXPECT_EQ(leftOf(rig.node->work[kWgDelay2]), kWaveguideLineFrames - 1);
}

}  // namespace
}  // namespace synth::test
