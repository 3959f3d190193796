// The built-in substitute bank: the same bytes every time, scanned into the
// numbering the shipped patch expects, with the five played waveforms in place.
#include "synth/substitute_bank.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synth/aligned_alloc.h"
#include "synth/sample_bank.h"

namespace synth::test {
namespace {

class SubstituteBank : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t>& image = substituteBankImage();
    entries = scanSampleBank(image.data(), image.size());
  }
  void TearDown() override {
    releaseAllBlocks();
    clearSampleBank();
  }
  // Left lane of every other frame: the source samples.
  static std::vector<double> source(int n) {
    std::vector<double> s;
    for (uint32_t k = 0; k < sampleBank.sampleLengths[n]; k += 2) s.push_back(leftOf(sampleBank.sampleData[n][k]));
    return s;
  }
  int entries = 0;
};

constexpr int kPlayed[] = {kSubstituteHat, kSubstituteTone, kSubstituteCymbal, kSubstituteSnare, kSubstitutePad};

TEST_F(SubstituteBank, SameBytesEveryTimeAndAValidRiffHeader) {
  const std::vector<uint8_t> a = buildSubstituteBank();
  EXPECT_EQ(a, buildSubstituteBank());
  ASSERT_GT(a.size(), 12u);
  EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(a.begin() + 8, a.begin() + 12), "DLS ");
  const uint32_t riffSize = a[4] | (a[5] << 8) | (a[6] << 16) | (static_cast<uint32_t>(a[7]) << 24);
  EXPECT_EQ(riffSize + 8, a.size());
}

TEST_F(SubstituteBank, PlayedEntriesHoldFullScaleWaveforms) {
  EXPECT_EQ(entries, kSubstituteEntries);
  for (int n : kPlayed) {
    const std::vector<double> s = source(n);
    ASSERT_GT(s.size(), 2000u) << n;
    double peak = 0;
    for (double x : s) peak = std::fmax(peak, std::fabs(x));
    EXPECT_LE(peak, 1.0) << n;
    EXPECT_GT(peak, 0.5) << n;
  }
}

// The autocorrelation peak gives the period at the source rate; the
// sampler's pitch offsets (-0.5, -0.4609375) map notes 64 and 59 to step 1.
TEST_F(SubstituteBank, LoopedLayersSitAtTheNotesThePatchPlaysThemFrom) {
  struct Case {
    int entry;
    double hz;  // 329.6 Hz is note 64, 246.9 Hz note 59
  } cases[] = {{kSubstituteTone, 330.0}, {kSubstitutePad, 247.0}};
  for (const Case& c : cases) {
    const std::vector<double> s = source(c.entry);
    const double period = kSubstituteRate / c.hz;
    int bestLag = 0;
    double best = -1e300;
    for (int lag = static_cast<int>(period * 0.6); lag <= static_cast<int>(period * 1.6); ++lag) {
      double r = 0;
      for (size_t i = 0; i + lag < s.size(); ++i) r += s[i] * s[i + lag];
      if (r > best) best = r, bestLag = lag;
    }
    EXPECT_NEAR(bestLag, period, 1.0) << c.entry;
  }
}

// The whole tone and pad loop: the step from the last sample back to the
// first is no larger than the steps inside the waveform.
TEST_F(SubstituteBank, LoopedLayersJoinEndToStart) {
  for (int n : {kSubstituteTone, kSubstitutePad}) {
    const std::vector<double> s = source(n);
    double largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::fmax(largest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest) << n;
  }
}

// Drum hits fade: the last tenth holds far less energy than the first.
TEST_F(SubstituteBank, DrumHitsDecay) {
  for (int n : {kSubstituteHat, kSubstituteSnare, kSubstituteCymbal}) {
    const std::vector<double> s = source(n);
    const size_t tenth = s.size() / 10;
    double head = 0, tail = 0;
    for (size_t i = 0; i < tenth; ++i) {
      head += s[i] * s[i];
      tail += s[s.size() - 1 - i] * s[s.size() - 1 - i];
    }
    EXPECT_LT(tail, head * 0.5) << n;
  }
}

}  // namespace
}  // namespace synth::test
