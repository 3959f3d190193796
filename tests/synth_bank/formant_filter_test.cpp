// FormantFilter: a saw through a vowel row is loudest near that row's first
// two formants, and a constant input meets each resonator's 0 Hz gain.
#include "synth/nodes/formant_filter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness/node_rig.h"
#include "synth/node_types.h"

namespace synth::test {
namespace {

constexpr double kRate = 44100.0;

// Output amplitude at harmonic h of the saw, divided by the saw's own (1/h),
// so that what remains is the filter's response at h x f0.
std::vector<double> harmonicResponse(int row, double f0, int harmonics) {
  NodeRig rig(kFormantFilter, {both(0), both(1)}, static_cast<uint16_t>(row));
  const int settle = 8820, measure = 44100;  // whole cycles of f0 = 100 Hz
  std::vector<double> y;
  double phase = 0;
  for (int n = 0; n < settle + measure; ++n) {
    rig.setInput(0, both(2 * phase - 1));
    phase += f0 / kRate;
    phase -= std::floor(phase);
    const double out = leftOf(rig.step());
    if (n >= settle) y.push_back(out);
  }
  std::vector<double> response(harmonics + 1, 0.0);
  for (int h = 1; h <= harmonics; ++h) {
    double a = 0, b = 0;
    for (size_t n = 0; n < y.size(); ++n) {
      const double w = 2 * M_PI * h * f0 * (n + settle) / kRate;
      a += y[n] * std::sin(w);
      b += y[n] * std::cos(w);
    }
    response[h] = 2.0 / y.size() * std::hypot(a, b) * (M_PI * h / 2);  // saw harmonic h: 2 / (pi h)
  }
  return response;
}

TEST(FormantFilter, SawPeaksNearTheRowsFirstTwoFormants) {
  for (int row : {2, 6, 17, 22}) {
    const double f1 = kVowelTable[row][10], f2 = kVowelTable[row][11];
    const std::vector<double> r = harmonicResponse(row, 100.0, 30);
    const double middle = (f1 + f2) / 2;
    int best1 = 1, best2 = 0;
    for (int h = 1; h <= 30; ++h) {
      const double hz = h * 100.0;
      if (hz < middle && r[h] > r[best1]) best1 = h;
      if (hz > middle && hz < f2 + 500 && (best2 == 0 || r[h] > r[best2])) best2 = h;
    }
    EXPECT_NEAR(best1 * 100.0, f1, 100.0) << "row " << row;
    EXPECT_NEAR(best2 * 100.0, f2, 100.0) << "row " << row;
    EXPECT_GT(r[best2], 2 * r[static_cast<int>((f1 + f2) / 200)]) << "a dip between the formants, row " << row;
  }
}

TEST(FormantFilter, ConstantInputMeetsTheSumOfZeroHertzGains) {
  for (int row : {0, 9, 24}) {
    NodeRig rig(kFormantFilter, {both(0.5), both(0.8)}, static_cast<uint16_t>(row));
    StereoPair out{};
    for (int n = 0; n < 20000; ++n) out = rig.step();
    double expected = 0;
    for (int j = 0; j < kFormants; ++j) expected += std::pow(2.0, -kVowelTable[row][j] / 6.0);
    EXPECT_NEAR(leftOf(out), 0.8 * 0.5 * expected, 1e-6 * expected) << "row " << row;
    EXPECT_EQ(leftOf(out), rightOf(out));
  }
}

}  // namespace
}  // namespace synth::test
