// Biquad and StateVariableFilter: measured magnitude response against the
// cookbook designs, cutoff mappings, undefined modes and stability at the
// largest cutoff and resonance.
#include "synth/nodes/filters.h"

#include <gtest/gtest.h>

#include <complex>

#include "harness/node_rig.h"
#include "response.h"
#include "synth/dsp_math.h"

namespace synth::test {
namespace {

struct BiquadCase {
  int mode;
  int stageField;
  double cutoff;     // normalized, 1 = half the sample rate (squared-knob mapping)
  double resonance;  // in2: Q = 2^(10 in2)
  double shelf;      // in3: A = 2^((in3 - 0.75) 64 / 6)
  double freqs[3];   // cycles per sample
};

// The cookbook response of one section, with exact trigonometry.
double cookbookGain(const BiquadCase& c, double freq) {
  const double w0 = M_PI * c.cutoff;
  const double sn = std::sin(w0), cs = std::cos(w0);
  const double q = std::exp2(c.resonance * 10);
  const double alpha = sn / (2 * q);
  const double a = std::exp2((c.shelf - 0.75) * 64 / 6);
  const double rootA2Alpha = 2 * std::sqrt(a) * alpha;
  double b[3] = {0, 0, 0}, d[3];
  switch (c.mode) {
    case 0:
      b[0] = (1 - cs) / 2, b[1] = 1 - cs, b[2] = (1 - cs) / 2;
      break;
    case 1:
      b[0] = (1 + cs) / 2, b[1] = -(1 + cs), b[2] = (1 + cs) / 2;
      break;
    case 2:
      b[0] = q * alpha, b[1] = 0, b[2] = -q * alpha;
      break;
  }
  d[0] = 1 + alpha, d[1] = -2 * cs, d[2] = 1 - alpha;
  if (c.mode == 7) {
    b[0] = a * ((a + 1) - (a - 1) * cs + rootA2Alpha);
    b[1] = 2 * a * ((a - 1) - (a + 1) * cs);
    b[2] = a * ((a + 1) - (a - 1) * cs - rootA2Alpha);
    d[0] = (a + 1) + (a - 1) * cs + rootA2Alpha;
    d[1] = -2 * ((a - 1) + (a + 1) * cs);
    d[2] = (a + 1) + (a - 1) * cs - rootA2Alpha;
  } else if (c.mode == 8) {
    b[0] = a * ((a + 1) + (a - 1) * cs + rootA2Alpha);
    b[1] = -2 * a * ((a - 1) + (a + 1) * cs);
    b[2] = a * ((a + 1) + (a - 1) * cs - rootA2Alpha);
    d[0] = (a + 1) - (a - 1) * cs + rootA2Alpha;
    d[1] = 2 * ((a - 1) - (a + 1) * cs);
    d[2] = (a + 1) - (a - 1) * cs - rootA2Alpha;
  }
  const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * freq), z2 = z1 * z1;
  return std::abs((b[0] + b[1] * z1 + b[2] * z2) / (d[0] + d[1] * z1 + d[2] * z2));
}

uint16_t biquadFlags(int mode, int stageField) {
  return static_cast<uint16_t>(mode | kCutoffSquared | (stageField << 8));
}

std::vector<StereoPair> biquadInputs(double cutoff, double resonance, double shelf) {
  return {both(0), both(std::sqrt(cutoff)), both(resonance), both(shelf)};
}

// Within 0.25 dB of the cookbook design, or 0.06 dB per section for long
// cascades: the fast sine behind the coefficients is good to about 1e-3.
TEST(Biquad, MagnitudeResponseMatchesCookbook) {
  const BiquadCase cases[] = {
      {0, 0, 0.1, 0.0, 0.75, {0.01, 0.05, 0.15}},
      {0, 1, 0.2, 0.1, 0.75, {0.02, 0.1, 0.2}},
      {1, 4, 0.1, 0.0, 0.75, {0.04, 0.05, 0.3}},
      {2, 0, 0.1, 0.0, 0.75, {0.01, 0.05, 0.2}},
      {2, 1, 0.3, 0.2, 0.75, {0.1, 0.15, 0.2}},
      {7, 0, 0.1, 0.0, 0.75 + 12.0 / 128, {0.002, 0.05, 0.3}},
      {8, 0, 0.1, 0.0, 0.75 - 12.0 / 128, {0.002, 0.05, 0.3}},
  };
  for (const BiquadCase& c : cases) {
    const int sections = c.stageField == 0 ? 1 : 2 * c.stageField;
    for (double f : c.freqs) {
      NodeRig rig(kBiquad, biquadInputs(c.cutoff, c.resonance, c.shelf), biquadFlags(c.mode, c.stageField));
      double expected = std::pow(cookbookGain(c, f), sections);
      EXPECT_NEAR(toDb(measureGain(rig, f)), toDb(expected), std::max(0.25, 0.06 * sections))
          << "mode " << c.mode << " sections " << sections << " at " << f;
    }
  }
}

// Band-pass with Q = 1 peaks at gain 1 at its centre.
TEST(Biquad, BandPassPeakGainIsOne) {
  NodeRig rig(kBiquad, biquadInputs(0.1, 0.0, 0.75), biquadFlags(2, 0));
  EXPECT_NEAR(measureGain(rig, 0.05), 1.0, 2e-3);
}

// A low shelf of 0 dB is an identity (up to fastExp2(0) = 1 - 3e-11).
TEST(Biquad, FlatShelfIsIdentity) {
  NodeRig rig(kBiquad, biquadInputs(0.1, 0.3, 0.75), biquadFlags(7, 0));
  for (int n = 0; n < 2000; ++n) {
    double x = std::sin(n * 0.37) + 0.2;
    rig.setInput(0, both(x));
    ASSERT_NEAR(leftOf(rig.step()), x, 1e-9) << n;
  }
}

TEST(Biquad, UndefinedModesAreSilent) {
  for (int mode : {3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15}) {
    NodeRig rig(kBiquad, biquadInputs(0.2, 0.1, 0.9), biquadFlags(mode, 1));
    for (int n = 0; n < 200; ++n) {
      rig.setInput(0, both(std::sin(n * 0.1)));
      ASSERT_TRUE(isZero(rig.step())) << "mode " << mode;
    }
  }
}

// The largest cutoff and resonance (Q = 1024 next to the Nyquist frequency):
// the normalized feedback coefficients lie inside the stability triangle
// (|a2| < 1, |a1| < 1 + a2) for every defined mode, and an impulse response
// stays finite.
TEST(Biquad, StableAtLargestCutoffAndResonance) {
  for (int mode : {0, 1, 2, 7, 8}) {
    for (double shelf : {0.0, 1.0}) {
      NodeRig rig(kBiquad, {both(1), both(1.0), both(1.0), both(shelf)}, static_cast<uint16_t>(mode));
      for (int n = 0; n < 20000; ++n) {
        ASSERT_TRUE(std::isfinite(leftOf(rig.step()))) << "mode " << mode << " sample " << n;
        rig.setInput(0, both(0));
      }
      const double a1 = leftOf(rig.node->work[kBqA1]), a2 = leftOf(rig.node->work[kBqA2]);
      EXPECT_LT(std::fabs(a2), 1.0) << "mode " << mode;
      EXPECT_LT(std::fabs(a1), 1.0 + a2) << "mode " << mode;
    }
  }
}

TEST(Filters, CutoffMappings) {
  resetEngine();
  static Voice voice{};
  voice.param[kParamFreq] = both(0.01);
  currentVoice = &voice;
  const double top = 0.997650146484375;
  const struct {
    double x;
    uint16_t flags;
    double w, tolerance;
  } cases[] = {
      {1.0, 0, top, 0},
      {0.9, 0, 0.5, 1e-5},
      {0.0, 0, 1.0 / 1024, 1e-8},
      {0.5, kCutoffSquared, 0.25, 0},
      {1.2, kCutoffSquared, top, 0},
      {-0.5, kCutoffSquared, 0.25, 0},
      {0.3, kCutoffKeyed, 0.02, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(leftOf(cutoffFromInput(both(c.x), c.flags)), c.w, c.tolerance) << c.x << " " << c.flags;
  }
}

// StateVariableFilter tuned to the voice's pitch (keyed: tune = pi x freq)
// with damping 0.5; output selection by flag bits.
struct SvfCase {
  uint16_t selection;
  double freq;
  double lo, hi;  // accepted gain range
};

TEST(StateVariableFilter, OutputSelections) {
  const double pitch = 0.01;
  const SvfCase cases[] = {
      {1, 0.001, 0.98, 1.02}, {1, 0.2, 0, 0.01},       // low-pass
      {2, 0.001, 0, 0.02},    {2, 0.2, 0.95, 1.05},    // high-pass
      {4, pitch, 1.6, 2.2},   {4, 0.001, 0, 0.25},     // band-pass peaks near the pitch
      {3, pitch, 0, 0.05},    {3, 0.001, 0.95, 1.05},  // notch at the pitch
      {8, 0.2, 0.95, 1.05},                            // negated high-pass
  };
  for (const SvfCase& c : cases) {
    NodeRig rig(kStateVariableFilter, {both(0), both(0), both(0.5)}, static_cast<uint16_t>(c.selection | kCutoffKeyed));
    rig.noteOn(pitch);
    double g = measureGain(rig, c.freq);
    EXPECT_GE(g, c.lo) << "selection " << c.selection << " at " << c.freq;
    EXPECT_LE(g, c.hi) << "selection " << c.selection << " at " << c.freq;
  }
}

TEST(StateVariableFilter, Bit3NegatesTheHighPass) {
  // One section: in a cascade an even number of negations would cancel.
  NodeRig high(kStateVariableFilter, {both(0), both(0.6), both(0.3)}, 2);
  NodeRig negated(kStateVariableFilter, {both(0), both(0.6), both(0.3)}, 8);
  for (int n = 0; n < 500; ++n) {
    StereoPair x = both(std::sin(n * 0.2) + (n % 7) * 0.1);
    high.setInput(0, x);
    negated.setInput(0, x);
    double h = leftOf(high.step());
    ASSERT_EQ(h, -leftOf(negated.step())) << n;
  }
}

// Largest cutoff with damping 0: an undamped section rings but stays bounded.
TEST(StateVariableFilter, StableAtLargestCutoffAndResonance) {
  NodeRig rig(kStateVariableFilter, {both(1), both(1.0), both(1.0)}, 1);
  for (int n = 0; n < 60000; ++n) {
    double y = leftOf(rig.step());
    rig.setInput(0, both(0));
    ASSERT_TRUE(std::isfinite(y) && std::fabs(y) < 10) << "sample " << n << " " << y;
  }
}

}  // namespace
}  // namespace synth::test
