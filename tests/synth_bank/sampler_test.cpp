// Sampler playback over a fixture sample: direction, rate, loop re-entry and
// crossfade, silence outside the sample and on an empty entry.
#include "synth/nodes/sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "harness/node_rig.h"
#include "synth/node_types.h"
#include "synth/sample_bank.h"

namespace synth::test {
namespace {

constexpr uint16_t kEntry = 3;
// Pitch 0 gives a step of fastExp2(0) = 1 - 3e-11 frames, not exactly 1.
constexpr double kStepSlack = 1e-6;

// Inputs after the source: start, pitch, direction, loop point, loop point, crossfade.
struct Play {
  double start = 0, pitch = 0, direction = 0, loopA = 0, loopB = 0, crossfade = 0;
  bool loop = false;
};

class SamplerTest : public ::testing::Test {
 protected:
  void TearDown() override { clearSampleBank(); }

  // Bank entry kEntry holds `frames` (both lanes), owned by the fixture.
  void setSample(const std::vector<double>& values) {
    frames_.resize(values.size());
    for (size_t k = 0; k < values.size(); ++k) frames_[k] = splat(values[k]);
    sampleBank.sampleLengths[kEntry] = static_cast<uint32_t>(values.size());
    sampleBank.sampleData[kEntry] = values.empty() ? nullptr : frames_.data();
  }
  static std::vector<double> ramp(int n) {
    std::vector<double> v(n);
    for (int k = 0; k < n; ++k) v[k] = k;
    return v;
  }

  std::vector<double> play(const Play& p, int samples) {
    rig_ = std::make_unique<NodeRig>(kSampler,
                                     std::vector<StereoPair>{both(0), both(p.start), both(p.pitch), both(p.direction),
                                                             both(p.loopA), both(p.loopB), both(p.crossfade)},
                                     p.loop ? kSamplerLoopFlag : 0);
    select_ = SynthNode{};
    select_.type = kSampleSelect;
    select_.process = nodeTypes.process[kSampleSelect];
    select_.params = &selectFlag_;
    rig_->node->inputs[0] = &select_;
    std::vector<double> out;
    for (int i = 0; i < samples; ++i) out.push_back(leftOf(rig_->step()));
    return out;
  }

  std::vector<StereoPair> frames_;
  std::unique_ptr<NodeRig> rig_;
  SynthNode select_{};
  uint16_t selectFlag_ = kEntry;
};

// Control-rate values on a 100-frame sample: bounds clamp to the last frame,
// the crossfade is at least one frame and at most half the loop.
TEST_F(SamplerTest, ControlValuesFromTheInputs) {
  setSample(ramp(100));
  struct Case {
    double start, loopA, loopB, crossfade;
    double startOffset, loopStart, loopEnd, fadeLen;
  } cases[] = {
      {0.5, 0.2, 0.8, 0, 50, 20, 80, 1},
      {0.5, 0.8, 0.2, 1, 50, 20, 80, 30},
      {1.5, 0, 1, 0.5, 99, 0, 99, 24.75},
      {-1, -0.5, 0.01, 2, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    Play p;
    p.start = c.start;
    p.loopA = c.loopA;
    p.loopB = c.loopB;
    p.crossfade = c.crossfade;
    play(p, 1);
    const StereoPair* w = rig_->node->work;
    EXPECT_EQ(leftOf(w[kSmpStartOffset]), c.startOffset) << c.start;
    EXPECT_EQ(leftOf(w[kSmpLoopStart]), c.loopStart) << c.loopA << " " << c.loopB;
    EXPECT_EQ(leftOf(w[kSmpLoopEnd]), c.loopEnd) << c.loopA << " " << c.loopB;
    EXPECT_EQ(leftOf(w[kSmpFadeLen]), c.fadeLen) << c.crossfade;
  }
}

TEST_F(SamplerTest, ForwardPlaysFrameByFrameThenSilence) {
  setSample(ramp(40));
  const std::vector<double> out = play({}, 60);
  for (int k = 0; k < 39; ++k) EXPECT_NEAR(out[k], k, kStepSlack) << k;
  // Sample 39 reads the last frame or not, by the 3e-11 shortfall of the step.
  for (int k = 40; k < 60; ++k) EXPECT_EQ(out[k], 0.0) << "past the end, sample " << k;
}

TEST_F(SamplerTest, BackwardFromTheMiddleDownToZeroThenSilence) {
  setSample(ramp(40));
  Play p;
  p.start = 0.5;
  p.direction = 1;
  const std::vector<double> out = play(p, 40);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(out[k], 20 - k, kStepSlack) << k;
  for (int k = 20; k < 40; ++k) EXPECT_EQ(out[k], 0.0) << k;
}

// Each 1/128 of pitch is one semitone: after n samples the ramp reads n x rate.
TEST_F(SamplerTest, PitchStepsInSemitones) {
  setSample(ramp(4000));
  for (int semitones : {1, 12, -12}) {
    Play p;
    p.pitch = semitones / 128.0;
    const std::vector<double> out = play(p, 1000);
    EXPECT_NEAR(out[999] / 999.0, std::pow(2.0, semitones / 12.0), 1e-4) << semitones;
  }
}

// Loop 20..80 of a 100-frame ramp with the minimum fade (1 frame): the
// position passes 80 and continues at the re-entry point 21 plus the overshoot.
TEST_F(SamplerTest, LoopContinuesAtTheReentryPointInEitherPointOrder) {
  setSample(ramp(100));
  for (auto [a, b] : {std::pair{0.2, 0.8}, std::pair{0.8, 0.2}}) {
    Play p;
    p.start = 0.5;
    p.loopA = a;
    p.loopB = b;
    p.loop = true;
    const std::vector<double> out = play(p, 100);
    for (int k = 0; k < 30; ++k) ASSERT_NEAR(out[k], 50 + k, kStepSlack) << k;
    EXPECT_NEAR(out[30], 21, kStepSlack) << "at the loop end the fade has fully reached the frame before re-entry";
    for (int k = 31; k < 89; ++k) ASSERT_NEAR(out[k], k - 9, kStepSlack) << k;
    EXPECT_NEAR(out[89], 21, kStepSlack) << "second pass";
  }
}

TEST_F(SamplerTest, StartBeforeTheLoopPlaysUnloopedUntilItEntersIt) {
  setSample(ramp(100));
  Play p;
  p.loopA = 0.5;
  p.loopB = 0.9;
  p.loop = true;
  const std::vector<double> out = play(p, 200);
  for (int k = 0; k < 90; ++k) ASSERT_NEAR(out[k], k, kStepSlack) << k;
  double lowest = 100;
  for (int k = 100; k < 200; ++k) lowest = std::fmin(lowest, out[k]);
  EXPECT_GE(lowest, 50) << "once entered, playback stays inside the loop";
}

// A sine whose loop is not a whole number of periods: the crossfade hides the
// seam, so no output step exceeds the sine's own largest step.
TEST_F(SamplerTest, LoopCrossfadeIsSeamless) {
  const int n = 2000;
  const double period = 37.3;
  std::vector<double> sine(n);
  for (int k = 0; k < n; ++k) sine[k] = std::sin(2 * M_PI * k / period);
  setSample(sine);
  for (int direction : {0, 1}) {
    Play p;
    p.start = 0.5;
    p.direction = direction;
    p.loopA = 0.1;
    p.loopB = 0.9;
    p.crossfade = 0.3;
    p.loop = true;
    const std::vector<double> out = play(p, 6000);
    const double ownStep = 2 * std::sin(M_PI / period);
    double largest = 0;
    for (size_t k = 1; k < out.size(); ++k) largest = std::fmax(largest, std::fabs(out[k] - out[k - 1]));
    EXPECT_LE(largest, ownStep * 1.1) << "direction " << direction;
    EXPECT_GT(std::fabs(out.back()) + std::fabs(out[out.size() - 9]), 0.0) << "still playing";
  }
}

TEST_F(SamplerTest, EmptyEntryIsSilentWithoutReadingFrames) {
  setSample({});
  Play p;
  p.loop = true;
  p.loopB = 1;
  for (double x : play(p, 100)) ASSERT_EQ(x, 0.0);
}

}  // namespace
}  // namespace synth::test
