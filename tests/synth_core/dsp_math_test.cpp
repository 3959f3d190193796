// DSP math: the printed values bit for bit in round-to-nearest, and the
// render mode (round toward zero) against an exact emulation of that mode.
#include "synth/dsp_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/audio_format.h"
#include "synth/numeric_mode.h"
#include "synth/synth_node.h"
#include "tests/synth_core/round_toward_zero.h"

namespace synth {
namespace {

// Expands the constants before each test and fixes the tempo pair at 105, the value behind the
// sample counts expected from tempoTime. c() reads the unexpanded scalar table, so expectations
// use the stored constants and not the ideal mathematical ones.
class DspMath : public ::testing::Test {
 protected:
  void SetUp() override {
    expandDspConstants();
    tempoPair = splat(105.0);
  }
  static double c(int n) { return kDspConstantValues[n]; }
};

struct ScalarCase {
  const char* what;
  double input;
  double expected;
};

TEST_F(DspMath, PrintedValuesInRoundToNearest) {
  const ScalarCase exp2Cases[] = {
      {"exp2(0)", 0.0, 0.9999999999708962},
      {"exp2(-0.5): truncation gives n = 0", -0.5, 0.7071067855359858},
      {"exp2(0.5)", 0.5, 1.4142135578155723},
  };
  for (const auto& k : exp2Cases) {
    EXPECT_EQ(leftOf(fastExp2(splat(k.input))), k.expected) << k.what;
  }
  // The expected values are the approximation's own: the true sin(1) is about 0.84147, while
  // 0.84217 is required here. Replacing them with std::sin results would fail the exact
  // comparison.
  const ScalarCase sinCases[] = {
      {"sin(0)", 0.0, 0.0},
      {"sin(pi/2)", c(75), 0.9999999999866211},
      {"sin(-pi/2)", -c(75), -0.9999999999866211},
      {"sin(1)", 1.0, 0.8421677381087511},
  };
  for (const auto& k : sinCases) {
    EXPECT_EQ(leftOf(fastSin(splat(k.input))), k.expected) << k.what;
  }
  EXPECT_NEAR(leftOf(fastSin(splat(c(73)))), 0.0, 1e-11);
  EXPECT_EQ(leftOf(noteIncrement(splat(60.0))), 0.005932561333775507);
  // Note 69 is 440/44100 times fastExp2(0), one part in 3e11 below 0.009977324263038548.
  EXPECT_EQ(leftOf(noteIncrement(splat(69.0))), 0.9999999999708962 * 440.0 / 44100.0);
}

// The constant table holds its own copy of the rate, so changing platform::kSampleRate alone fails
// here.
TEST_F(DspMath, TheStoredSampleRateIsTheShowsAudioRate) {
  EXPECT_EQ(c(kSamplesPerSecond), static_cast<double>(platform::kSampleRate));
}

TEST_F(DspMath, SineReducesWholePeriods) {
  // 7 x c(73) is three whole periods plus c(73), so the reduction must land on the same argument,
  // bit for bit.
  EXPECT_EQ(leftBits(fastSin(splat(7 * c(73)))), leftBits(fastSin(splat(c(73)))));
  const double x = 0.8125;
  EXPECT_NEAR(leftOf(fastSin(splat(x + 3 * c(74)))), leftOf(fastSin(splat(x))), 1e-12);
  EXPECT_NEAR(leftOf(fastSin(splat(x - 5 * c(74)))), leftOf(fastSin(splat(x))), 1e-12);
}

TEST_F(DspMath, Exp2OutsideTheExponentRange) {
  // Truncation gives n = -1023, so the biased exponent n + 1023 is 0 and the result is exactly
  // zero.
  EXPECT_EQ(leftOf(fastExp2(splat(-1023.5))), 0.0);
  EXPECT_EQ(leftOf(fastExp2(splat(-5000.0))), 0.0);
  // 2^31 and above convert to INT_MIN; just below, n + 1023 overflows.
  for (double big : {1030.0, 2147483000.0, 3e9, 1e300}) EXPECT_TRUE(std::isinf(leftOf(fastExp2(splat(big))))) << big;
  EXPECT_TRUE(std::isnan(leftOf(fastExp2(splat(NAN)))));
}

TEST_F(DspMath, Log2AgreesWithExponentAndMantissa) {
  for (double x : {1.0, 2.0, 0.75, 1e-5, 3000.0}) {
    EXPECT_NEAR(leftOf(fastLog2(splat(x))), std::log2(x), 2e-6) << x;
  }
}

// The generator keeps state between calls, so the pairs must match in draw order; an extra draw
// before the first loop would shift them all.
TEST_F(DspMath, NoiseFirstPairsAndRange) {
  const StereoPair expected[] = {
      pairOf(0.23358099116012454, 7.453840225934982e-06),
      pairOf(0.930925500113517, 0.11931362049654126),
      pairOf(-0.6755196829326451, -0.1468767118640244),
  };
  for (const auto& e : expected) {
    StereoPair n = noise();
    EXPECT_EQ(leftOf(n), leftOf(e));
    EXPECT_EQ(rightOf(n), rightOf(e));
  }
  // ASSERT ends the test at the first value out of range instead of reporting up to 100000
  // failures.
  for (int i = 0; i < 100000; ++i) {
    StereoPair n = noise();
    ASSERT_LT(leftOf(n), 1.0);
    ASSERT_LT(rightOf(n), 1.0);
    ASSERT_GE(leftOf(n), -1.0);
  }
}

// At tempo 105 a beat is 44100 x 60 / 105 = 25200 samples, so 1/32 beat is 787.5 and 7 beats are
// 176400.
TEST_F(DspMath, TempoTimeTableEntries) {
  const ScalarCase cases[] = {
      {"negative knob: entry 0, 1/32 beat", -0.25, 787.5},
      {"0.99: entry 31, 5 beats", 0.99, 126000.0},
      {"1.0: entry 32, 7 beats", 1.0, 176400.0},
      {"above 1: entry 32", 3.0, 176400.0},
      {"NaN: entry 0", NAN, 787.5},
  };
  for (const auto& k : cases) EXPECT_EQ(leftOf(tempoTime(splat(k.input))), k.expected) << k.what;
  // 33600 is 4/3 of a beat, a fraction with no exact binary form, hence the tolerance.
  EXPECT_NEAR(leftOf(tempoTime(splat(0.5))), 33600.0, 0.01);
  StereoPair lanes = tempoTime(pairOf(0.0, 1.0));
  EXPECT_EQ(leftOf(lanes), 787.5);
  EXPECT_EQ(rightOf(lanes), 176400.0);
}

TEST_F(DspMath, KnobMappings) {
  EXPECT_EQ(leftOf(levelGain(splat(0.75))), 0.9999999999708962);
  EXPECT_NEAR(leftOf(levelGain(splat(0.75 + 6.0 / 128))), 2.0, 1e-9);
  // 12 x the stored one-twelfth is just under one octave, where the polynomial
  // (f near 1) is off by about 1e-5.
  EXPECT_NEAR(leftOf(pitchRatio(splat(12.0 / 128))), std::exp2(12 * c(23)), 2e-5);
  // An input of exactly 1.0 gives n = 1 and f = 0, which avoids the polynomial's weak end near f =
  // 1 and allows the tighter bound.
  StereoPair lanes = fastExp2(pairOf(0.0, 1.0));
  EXPECT_EQ(leftOf(lanes), 0.9999999999708962);
  EXPECT_NEAR(rightOf(lanes), 2.0, 1e-9);
}

// Scalar references built from exactly emulated round-toward-zero operations.
double exp2TowardZero(double x) {
  // The cast truncates in either rounding mode, so f keeps the sign of x: -3.7 splits into n = -3
  // and f = -0.7.
  const int n = static_cast<int>(x);
  const double f = x - n;  // exact
  double p = rtz::add(rtz::mul(kDspConstantValues[61], f), kDspConstantValues[62]);
  // Horner steps round after each multiply and each add; fusing or reordering them would change
  // the last bits.
  for (int k = 63; k <= 67; ++k) p = rtz::add(rtz::mul(p, f), kDspConstantValues[k]);
  // The power of two is exact only while n stays in the normal exponent range, which the inputs
  // below do.
  return rtz::mul(p, std::ldexp(1.0, n));
}

double sinTowardZero(double x) {
  const double twoPi = kDspConstantValues[74];
  // Flooring brings t into one period from 0, and the next line moves the upper half below zero:
  // 5.5 becomes about -0.783, and -7.25 becomes 5.316, then -0.967.
  double t = rtz::sub(x, rtz::mul(std::floor(rtz::div(x, twoPi)), twoPi));
  if (kDspConstantValues[73] < t) t = rtz::sub(t, twoPi);
  double y = rtz::add(rtz::mul(rtz::mul(t, kDspConstantValues[77]), std::fabs(t)), rtz::mul(t, kDspConstantValues[76]));
  // The correction term y|y| - y vanishes at y = 0 and y = ±1, so it reshapes the parabola between
  // zeros and peaks without moving them.
  return rtz::add(rtz::mul(rtz::sub(rtz::mul(y, std::fabs(y)), y), kDspConstantValues[18]), y);
}

TEST_F(DspMath, RenderModeMatchesExactTowardZeroEmulation) {
  const double inputs[] = {0.0,
                           -0.5,
                           0.5,
                           1.0,
                           0.3,
                           -3.7,
                           2.25,
                           10.123,
                           -0.0001,
                           1.5707963267923333,
                           3.1415926535846666,
                           5.5,
                           -7.25,
                           0.08333331346511841};
  for (double x : inputs) {
    // The inner block ends the render mode before the references are computed. Passing x and -x
    // together checks both signs and both lanes.
    StereoPair e, s;
    {
      RenderNumericMode mode;
      e = fastExp2(pairOf(x, -x));
      s = fastSin(pairOf(x, -x));
    }
    EXPECT_EQ(leftOf(e), exp2TowardZero(x)) << "exp2 " << x;
    EXPECT_EQ(rightOf(e), exp2TowardZero(-x)) << "exp2 " << -x;
    EXPECT_EQ(leftOf(s), sinTowardZero(x)) << "sin " << x;
    EXPECT_EQ(rightOf(s), sinTowardZero(-x)) << "sin " << -x;
  }
  // The mode really differs from round-to-nearest on these values.
  StereoPair nearest = fastSin(splat(kDspConstantValues[75]));
  EXPECT_NE(leftOf(nearest), sinTowardZero(kDspConstantValues[75]));
}

TEST_F(DspMath, RenderModeTruncatesFloatConversionAndFlushesDenormals) {
  float tenth, tiny;
  {
    RenderNumericMode mode;
    // volatile keeps the conversions at run time; folded by the compiler, they would not see the
    // render mode.
    volatile double a = 0.1, b = 1e-40;
    tenth = static_cast<float>(a);
    tiny = static_cast<float>(b);
  }
  // 0.1f lies just above 0.1, so truncation must give the next float below it.
  EXPECT_EQ(tenth, std::nextafter(0.1f, 0.0f));
  EXPECT_EQ(tiny, 0.0f);
  // Negative zero also compares equal to 0.0f, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(tiny));
}

}  // namespace
}  // namespace synth
