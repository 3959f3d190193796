// A node run over blocks of samples (runNodeBlock: its block routine, or its
// per-sample routine with the inputs shown sample by sample) gives the same
// bits as the node pulled sample by sample: every output, every active
// pair, the noise drawn and the state left behind. Inputs and the voice's
// parameters change in every sample, and the voice is released in the
// third period, so that control ticks, stage changes and cycle starts fall
// inside the blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "harness/node_rig.h"
#include "synth/dsp_math.h"
#include "synth/node_catalog.h"
#include "synth/node_types.h"
#include "synth/nodes/delay_lines.h"
#include "synth/nodes/envelope.h"
#include "synth/nodes/filters.h"
#include "synth/nodes/graphic_eq.h"
#include "synth/nodes/oscillators.h"
#include "synth/nodes/reverb.h"
#include "synth/nodes/sampler.h"
#include "synth/numeric_mode.h"
#include "synth/sample_bank.h"
#include "synth/voice_schedule.h"

namespace synth::test {
namespace {

constexpr int kPeriods = 5;
constexpr int kSamples = kPeriods * static_cast<int>(kControlPeriod);
constexpr int kReleaseSample = 40;
constexpr uint16_t kEntry = 7;

struct BlockCase {
  const char* name;
  int type;
  uint16_t flags;
  std::vector<double> base;  // per input: the value it moves around
  double swing;              // how far the inputs move from sample to sample
  // Run without the type's block routine: its per-sample routine once per
  // sample, as for a type that has none.
  bool bySampleRoutine = false;
  // Inputs (bit k = input k) that hold their sample-0 value and active pair
  // through the run. The block path shows them as held (mask 0), with junk
  // in the buffer past sample 0 that a routine reading them per sample
  // would pass on.
  uint32_t held = 0;
  // Sets the node's state before the first sample (in both runs alike).
  void (*prime)(SynthNode* node) = nullptr;
  // The block routine to run instead of the one registered for the type.
  BlockRoutine routine = nullptr;
};

bool isHeld(const BlockCase& c, size_t k) { return ((c.held >> k) & 1) != 0; }

// Fills a node's buffer with frames that differ in every double, so that a
// read from the wrong frame or lane shows.
void fillBuffer(SynthNode* node) {
  auto* d = static_cast<double*>(node->buffer);
  const size_t doubles = kNodeTypeInfo[node->type].bufferBytes / sizeof(double);
  for (size_t k = 0; k < doubles; ++k) d[k] = static_cast<double>((k * 7919) % 1000) / 500.0 - 1.0;
}

// Every reverb line a few samples short of its end in each lane, at other
// distances in each, so that the lines wrap inside the blocks, at a block's
// first sample and at its last.
void reverbNearItsWraps(SynthNode* node) {
  fillBuffer(node);
  for (int k = 0; k < kReverbLines; ++k) {
    const StereoPair length = reverbLineLength(k);
    const int shortLeft = 1 + (k * 13) % 70, shortRight = 16 + (k * 29) % 60;
    node->work[kRevLinePos + k] = pairOf(leftOf(length) - shortLeft, rightOf(length) - shortRight);
  }
}

// The write 37 samples short of the line's end: the write wraps in the third
// period, the read some samples later.
void delayNearItsWrap(SynthNode* node) {
  fillBuffer(node);
  node->work[kDlWritePos] = splat(kDelayFrames - 37);
}

// A spread of values in [-1, 1] that differs per input and sample.
double wave(int sample, int input) { return ((sample * (input + 3) + input) % 7 - 3) / 3.0; }

StereoPair inputValue(const BlockCase& c, int k, int sample) {
  const double v = c.base[k] + (isHeld(c, k) ? 0.0 : c.swing * wave(sample, k));
  return pairOf(v, v * 0.75 + 0.01);
}

// Zero in some samples, so that activity tests see both answers.
StereoPair inputActive(const BlockCase& c, int k, int sample) {
  if (isHeld(c, k)) sample = 0;
  return (sample + k) % 3 == 0 ? zeroPair() : allBitsSet();
}

const StereoPair kJunk = pairOf(12345.0, -0.125);

// The voice's parameters in a sample: a gliding freq and pitch, the trigger
// in the first sample, the gate until the release (in the right lane a few
// samples longer, so that the lanes' stages part for a while), and in the
// left lane a short blip of the gate later, in which a release holds.
void voiceAt(Voice& voice, int sample) {
  voice.param[kParamFreq] = pairOf(0.03 + 1e-5 * sample, 0.031);
  voice.param[kParamPitch] = pairOf(0.5 + 1e-4 * sample, 0.52);
  voice.param[kParamVelocity] = pairOf(0.8, 0.7);
  voice.param[kParamTrigger] = sample == 0 ? dspConst[kOne] : zeroPair();
  const bool blip = sample >= kReleaseSample + 26 && sample < kReleaseSample + 29;
  voice.param[kParamGate] =
      pairOf(sample < kReleaseSample || blip ? 1.0 : 0.0, sample < kReleaseSample + 5 ? 1.0 : 0.0);
}

class BlockRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frames_.resize(300);
    for (size_t k = 0; k < frames_.size(); ++k) frames_[k] = pairOf(((k * 37) % 101) / 50.0 - 1.0, k / 300.0);
  }
  void TearDown() override { clearSampleBank(); }

  // The rig's node, and for a sampler a SampleSelect of the fixture sample as input 0.
  std::unique_ptr<NodeRig> makeRig(const BlockCase& c) {
    std::vector<StereoPair> inputs(c.base.size());
    auto rig = std::make_unique<NodeRig>(c.type, inputs, c.flags);
    if (c.prime != nullptr) c.prime(rig->node);
    sampleBank.sampleLengths[kEntry] = static_cast<uint32_t>(frames_.size());
    sampleBank.sampleData[kEntry] = frames_.data();
    if (c.type == kSampler) {
      select_ = SynthNode{};
      select_.type = kSampleSelect;
      select_.process = nodeTypes.process[kSampleSelect];
      select_.params = &kEntry;
      rig->node->inputs[0] = &select_;
    }
    return rig;
  }

  struct Run {
    std::vector<StereoPair> outputs, actives;
    // Per sample: the noise draws made (sample by sample), or those that
    // smoothRandomCycleStarts foresaw for the block (-1: none foreseen).
    std::vector<int> draws;
    NoiseState noise;
    StereoPair work[kWorkPairs];
    std::vector<unsigned char> buffer;
  };

  static void keepState(Run& run, const SynthNode* node) {
    run.noise = noiseState;
    std::memcpy(run.work, node->work, sizeof run.work);
    const auto* bytes = static_cast<const unsigned char*>(node->buffer);
    if (bytes != nullptr) run.buffer.assign(bytes, bytes + kNodeTypeInfo[node->type].bufferBytes);
  }

  Run bySample(const BlockCase& c) {
    std::unique_ptr<NodeRig> rig = makeRig(c);
    Run run;
    for (int i = 0; i < kSamples; ++i) {
      for (size_t k = 0; k < c.base.size(); ++k) {
        if (c.type == kSampler && k == 0) continue;
        rig->setInput(static_cast<int>(k), inputValue(c, static_cast<int>(k), i));
        rig->node->inputs[k]->active = inputActive(c, static_cast<int>(k), i);
      }
      voiceAt(rig->voice, i);
      const NoiseState before = noiseState;
      run.outputs.push_back(rig->step());
      run.actives.push_back(rig->node->active);
      run.draws.push_back(drawsBetween(before, noiseState));
    }
    keepState(run, rig->node);
    return run;
  }

  // How many draws lead from one generator state to the other (lane A).
  static int drawsBetween(NoiseState from, const NoiseState& to) {
    int n = 0;
    for (; from.laneA != to.laneA && n < 64; ++n) {
      from.laneA = static_cast<int32_t>(static_cast<uint32_t>(from.laneA) * 16007u);
    }
    return n;
  }

  // Each period as one block, or (split) as its first sample and then the
  // other fifteen: a block that starts after the control tick.
  Run byBlock(const BlockCase& c, bool split) {
    std::unique_ptr<NodeRig> rig = makeRig(c);  // its engine reset restores the type tables
    if (c.bySampleRoutine) nodeTypes.block[c.type] = nullptr;
    if (c.routine != nullptr) nodeTypes.block[c.type] = c.routine;
    const bool writesActive = nodeTypes.block[c.type] == nullptr || nodeTypes.blockWritesActive[c.type] != 0;
    constexpr int kPeriod = static_cast<int>(kControlPeriod);
    Run run;
    StereoPair values[kMaxInputs][kControlPeriod];
    StereoPair actives[kMaxInputs][kControlPeriod];
    VoicePeriodParams params;
    StereoPair out[kControlPeriod], act[kControlPeriod];
    BlockInput in[kMaxInputs];
    for (int p = 0; p < kPeriods; ++p) {
      for (int s = 0; s < kPeriod; ++s) {
        const int i = p * kPeriod + s;
        for (size_t k = 0; k < c.base.size(); ++k) {
          const bool junk = isHeld(c, k) && s > 0;
          values[k][s] = junk ? kJunk : inputValue(c, static_cast<int>(k), i);
          actives[k][s] = junk ? kJunk : inputActive(c, static_cast<int>(k), i);
        }
        voiceAt(rig->voice, i);
        std::memcpy(params[s], rig->voice.param, sizeof params[s]);
      }
      const int secondFrom = split ? 1 : kPeriod;
      for (const int from : {0, secondFrom}) {
        if (from == kPeriod) break;
        NodeBlock b{};
        b.node = rig->node;
        b.start = 1 + static_cast<uint32_t>(p * kPeriod + from);
        b.samples = from == 0 ? secondFrom : kPeriod - from;
        b.voiceParams = params + from;
        b.output = out + from;
        b.active = act + from;
        b.in = in;
        for (size_t k = 0; k < c.base.size(); ++k) {
          // A held value lies at the period's first sample.
          const int at = isHeld(c, k) ? 0 : from;
          const uint32_t mask = isHeld(c, k) ? 0 : kControlPeriod - 1;
          b.in[k] = {values[k] + at, actives[k] + at, mask, mask};
          // What a type that reads an input without evaluating it sees (a constant there).
          if (c.type != kSampler || k != 0) rig->setInput(static_cast<int>(k), values[k][at]);
        }
        for (int s = 0; s < b.samples; ++s) b.active[s] = rig->node->active;
        currentVoice = &rig->voice;
        // Where a block after the control tick will draw, foreseen from the phase.
        uint8_t starts[kControlPeriod] = {};
        const bool foresee =
            from > 0 && drawsNoiseAtCycles(c.type, c.flags) && isHeld(c, 1) && (c.type != kOscillator || isHeld(c, 0));
        if (foresee) smoothRandomCycleStarts(b, starts);
        {
          RenderNumericMode mode;
          // A sampler's source is evaluated before it, as the planner orders them.
          if (c.type == kSampler) select_.process(&select_);
          runNodeBlock(b);
        }
        for (int s = 0; s < b.samples; ++s) {
          run.outputs.push_back(b.output[s]);
          run.actives.push_back(writesActive ? b.active[s] : rig->node->active);
          run.draws.push_back(foresee ? __builtin_popcount(starts[s]) : -1);
        }
      }
    }
    keepState(run, rig->node);
    return run;
  }

  std::vector<StereoPair> frames_;
  SynthNode select_{};
};

TEST_F(BlockRoutineTest, BlocksGiveTheBitsOfTheSampleBySamplePath) {
  const std::vector<double> osc = {0.02, 0.1, 0.4, 0.05, 0.1, 0.8};       // fm, offset, width, coarse, fine, amplitude
  const std::vector<double> wholeOsc = {0.02, 0.1, 1.4, 0.05, 0.1, 0.8};  // width at least 1 in both lanes
  const std::vector<double> wideOsc = {0.02, 0.1, 0.6, 0.05, 0.1, 0.8};
  const std::vector<double> lfo = {0.9, 0.1, 0.4, 0.7};  // rate, offset, width, amplitude
  const std::vector<double> wholeLfo = {0.9, 0.1, 1.4, 0.7};
  const std::vector<double> env = {0.05, 0.04, 0.5, 0.05, 0.7};  // attack, decay, sustain, release, level
  const std::vector<double> smp = {0,   0.1, 0.2, 0.3,
                                   0.2, 0.6, 0.4};  // source, start, pitch, direction, loop, crossfade
  const std::vector<double> backwards = {0, 0.5, 0.2, 0.8, 0.2, 0.6, 0.4};
  const std::vector<double> eq = {0.4, 0.7, 0.75, 0.8, 0.6, 0.7, 0.75, 0.8, 0.6, 0.7, 0.75};  // input, ten levels
  const BlockCase cases[] = {
      {"Multiply", kMultiply, 0, {0.5, -0.3}, 0.2},
      {"Product", kProduct, 0, {0.5, -0.3}, 0.2},
      {"Mix", kMix, 0, {0.1, 0.2, 0.3}, 0.3},
      {"Sum", kSum, 0, {0.1, -0.2}, 0.3},
      {"Add", kAdd, 0, {0.1, 0.25}, 0.3},
      {"Crossfade", kCrossfade, 0, {0.1, 0.9, 0.4}, 0.3},
      {"Pan", kPan, 0, {0.6, 0.3}, 0.3},
      {"VoiceOutput", kVoiceOutput, 0, {0.6, 0.5, 0.0}, 0.4},
      {"ActiveGate", kActiveGate, 0, {0.5}, 0.3},
      {"VoiceFreq", kVoiceFreq, 0, {0.5}, 0},
      {"VoicePitch", kVoicePitch, 0, {0.5}, 0},
      {"VoiceVelocity", kVoiceVelocity, 0, {0.5}, 0},
      {"VoiceTrigger", kVoiceTrigger, 0, {0.5}, 0},
      {"VoiceGate", kVoiceGate, 0, {0.5}, 0},
      {"Envelope linear", kEnvelope, 0, env, 0.01},
      {"Envelope exponential, level knob", kEnvelope, kEnvExponential | kEnvLevelKnob, env, 0.01},
      {"Envelope at once in a sustain about 0", kEnvelope, 0, {0, 0, 0.005, 0.05, 0.7}, 0.01},
      {"Envelope exponential, at once in sustain", kEnvelope, kEnvExponential, {0, 0, 0.5, 0.05, 0.7}, 0.01},
      {"Envelope in a long decay", kEnvelope, 0, {0, 0.05, 0.3, 0.05, 0.7}, 0.01},
      {"Envelope in a long attack", kEnvelope, 0, {1.0, 0.05, 0.3, 0.05, 0.7}, 0.01},
      {"Envelope exponential, decaying into a steady sustain",
       kEnvelope,
       kEnvExponential,
       {0, 0.03, 0.3, 0.05, 0.7},
       0},
      {"Lfo sine", kLfo, 0, lfo, 0.05},
      {"Lfo saw, negative", kLfo, 1 | kLfoNegative, lfo, 0.05},
      {"Lfo square, bipolar", kLfo, 2 | kLfoBipolar, lfo, 0.05},
      {"Lfo triangle, tempo", kLfo, 3 | kTempoSync, lfo, 0.05},
      {"Lfo chirp", kLfo, 9, lfo, 0.05},
      {"Lfo smooth random", kLfo, kSmoothRandomShape, lfo, 0.05},
      {"Lfo without a waveform", kLfo, 7, lfo, 0.05},
      {"Oscillator sine, unison", kOscillator, 0 | kFollowPitch | 0x200, osc, 0.02},
      {"Oscillator saw, random", kOscillator, 1 | kFollowPitch | kRandomPhase, osc, 0.02},
      {"Oscillator square", kOscillator, 2 | kFollowPitch, osc, 0.02},
      {"Oscillator pulse, unison", kOscillator, 4 | kFollowPitch | 0x100, osc, 0.02},
      {"Oscillator double triangle", kOscillator, 5 | kFollowPitch | kRandomPhase, osc, 0.02},
      {"Oscillator double pulse", kOscillator, 6 | kFollowPitch, osc, 0.02},
      {"Oscillator chirp, no pitch", kOscillator, 9, osc, 0.02},
      {"Oscillator smooth random, unison", kOscillator, kSmoothRandomShape | kFollowPitch | 0x200, osc, 0.02},
      // Phase inputs held, so that the draws can be foreseen; a fast phase
      // so that the unison voices start cycles within the blocks.
      {"Oscillator smooth random, unison, fm and offset held",
       kOscillator,
       kSmoothRandomShape | kFollowPitch | 0x200,
       {0.3, 0.1, 0.4, 0.05, 0.1, 0.8},
       0.02,
       false,
       0b11},
      {"Lfo smooth random, offset held", kLfo, kSmoothRandomShape, {0.95, 0.1, 0.4, 0.7}, 0.05, false, 0b10},
      {"DcBlocker", kDcBlocker, 0, {0.3, 0.99}, 0.3},
      {"SoftClip", kSoftClip, 0, {0.3, 0.4}, 0.6},
      {"Saturator", kSaturator, 0, {0.3, 0.5, 0.7}, 0.6},
      {"Sampler", kSampler, 0, smp, 0.05},
      {"Sampler looped", kSampler, kSamplerLoopFlag, smp, 0.05},
      {"Sampler looped backwards, direction held", kSampler, kSamplerLoopFlag, backwards, 0.05, false, 0b1000},
      {"Waveguide", kWaveguide, 0, {0.5, 0.3, 0.6, 0.2, 0.1}, 0.1},
      {"FormantFilter", kFormantFilter, 3, {0.4, 0.8}, 0.4},
      {"FormantFilter, gain held", kFormantFilter, 9, {0.4, 0.8}, 0.4, false, 0b10},
      // Raw-sample delays of 17 to 23 samples, read back inside the run.
      {"Delay", kDelay, 1, {0.4, 20}, 3},
      {"Echo, ping-pong", kEcho, 1 | kEchoPingPong, {0.4, 12, 0.6, 0.3, 0.5}, 2},
      {"Reverb", kReverb, 0, {0.3, 0.9, 0.5, 0.3, 0.7, 0.6}, 0.3},
      {"Reverb, controls held", kReverb, 0, {0.3, 0.9, 0.5, 0.3, 0.7, 0.6}, 0.3, false, 0b111110},
      {"Reverb, lines wrapping", kReverb, 0, {0.3, 0.9, 0.5, 0.3, 0.7, 0.6}, 0.3, false, 0, reverbNearItsWraps},
      {"Delay, taps wrapping", kDelay, 1, {0.4, 20}, 3, false, 0, delayNearItsWrap},
      {"Echo, ping-pong, taps wrapping",
       kEcho,
       1 | kEchoPingPong,
       {0.4, 12, 0.6, 0.3, 0.5},
       2,
       false,
       0,
       delayNearItsWrap},
      {"Biquad keytracked", kBiquad, kCutoffKeyed, {0.4, 0.6, 0.2, 0.7}, 0.3},
      {"Biquad band-pass, two sections", kBiquad, 2 | 0x100, {0.4, 0.6, 0.2, 0.7}, 0.3},
      {"Biquad shelf", kBiquad, 7, {0.4, 0.6, 0.2, 0.7}, 0.3},
      {"Biquad high-pass, eight sections", kBiquad, 1 | 0x400, {0.4, 0.6, 0.2, 0.7}, 0.3},
      {"StateVariableFilter", kStateVariableFilter, kSvfLow, {0.4, 0.6, 0.2}, 0.3},
      {"StateVariableFilter keyed notch, two sections",
       kStateVariableFilter,
       kSvfLow | kSvfHigh | kCutoffKeyed | 0x100,
       {0.4, 0.6, 0.2},
       0.3},
      {"GraphicEq", kGraphicEq, 0, eq, 0.3},
      {"GraphicEq, one band per register", kGraphicEq, 0, eq, 0.3, false, 0, nullptr, graphicEqBlockRoutine(false)},
      {"Dynamics", kDynamics, 0, {0.4, 0.5, 0.6, -0.2, 0.1, 0.4}, 0.3},
      {"Echo in periods of the voice's pitch", kEcho, 4, {0.4, 0.3, 0.6, 0.2, 0.5}, 0.3},
      {"Biquad keytracked, per-sample routine", kBiquad, kCutoffKeyed, {0.4, 0.6, 0.2, 0.7}, 0.3, true},
      {"Envelope, per-sample routine", kEnvelope, 0, env, 0.01, true},
      {"Echo in periods, per-sample routine", kEcho, 4, {0.4, 0.3, 0.6, 0.2, 0.5}, 0.3, true},
      // Held inputs, as constants, controllers and drawn random holds show.
      {"Add, first input held", kAdd, 0, {0.1, 0.25}, 0.3, false, 0b01},
      {"Multiply, second input held", kMultiply, 0, {0.5, -0.3}, 0.2, false, 0b10},
      {"Product, both inputs held", kProduct, 0, {0.5, -0.3}, 0.2, false, 0b11},
      {"Crossfade, ends held", kCrossfade, 0, {0.1, 0.9, 0.4}, 0.3, false, 0b011},
      {"Pan, signal held", kPan, 0, {0.6, 0.3}, 0.3, false, 0b01},
      {"VoiceOutput, amplitude and activity held", kVoiceOutput, 0, {0.6, 0.5, 0.3}, 0.4, false, 0b110},
      {"ActiveGate, input held", kActiveGate, 0, {0.5}, 0.3, false, 0b1},
      // Held fm and width give every unison voice one step and one set of
      // shape parameters for the block; a held fm alone gives one step.
      {"Oscillator sine, whole burst, held, unison", kOscillator, kFollowPitch | 0x100, wholeOsc, 0.02, false,
       0b100111},
      {"Oscillator sine burst, held", kOscillator, kFollowPitch, osc, 0.02, false, 0b101},
      {"Oscillator sine burst, fm held", kOscillator, kFollowPitch | 0x100, osc, 0.02, false, 0b1},
      {"Oscillator saw, falling, held, unison", kOscillator, 1 | kFollowPitch | 0x200, osc, 0.02, false, 0b111},
      {"Oscillator saw, rising, held", kOscillator, 1 | kFollowPitch | kRandomPhase, wideOsc, 0.02, false, 0b101},
      {"Oscillator square, held", kOscillator, 2 | kFollowPitch, osc, 0.02, false, 0b101},
      {"Oscillator triangle, held, unison", kOscillator, 3 | kFollowPitch | 0x200, osc, 0.02, false, 0b101},
      {"Oscillator pulse, fm held", kOscillator, 4 | kFollowPitch | 0x100, osc, 0.02, false, 0b1},
      {"Oscillator pulse, held", kOscillator, 4 | kFollowPitch, osc, 0.02, false, 0b101},
      {"Oscillator double triangle, held", kOscillator, 5 | kFollowPitch | kRandomPhase, osc, 0.02, false, 0b101},
      {"Oscillator double pulse, held, unison", kOscillator, 6 | kFollowPitch | 0x100, osc, 0.02, false, 0b111},
      {"Oscillator chirp, held, unison", kOscillator, 9 | kFollowPitch | 0x100, osc, 0.02, false, 0b101},
      {"Oscillator smooth random, fm held", kOscillator, kSmoothRandomShape | kFollowPitch, osc, 0.02, false, 0b1},
      {"Lfo sine, whole burst, held", kLfo, 0, wholeLfo, 0.05, false, 0b1110},
      {"Envelope linear, held inputs", kEnvelope, 0, env, 0.01, false, 0b11111},
      {"Envelope exponential, level knob, held sustain", kEnvelope, kEnvExponential | kEnvLevelKnob, env, 0.01, false,
       0b00100},
      {"Envelope exponential, held, at once in sustain",
       kEnvelope,
       kEnvExponential,
       {0, 0, 0.5, 0.05, 0.7},
       0.01,
       false,
       0b11111},
      {"Lfo pulse, width held", kLfo, 4, lfo, 0.05, false, 0b0100},
      {"Lfo triangle, width held", kLfo, 3 | kLfoBipolar, lfo, 0.05, false, 0b0110},
  };
  auto check = [&](const BlockCase& c, const std::string& caseName) {
    const Run want = bySample(c);
    for (const bool split : {false, true}) {
      const std::string name = caseName + (split ? ", after the control tick" : "");
      const Run got = byBlock(c, split);
      for (int i = 0; i < kSamples; ++i) {
        ASSERT_TRUE(sameBits(got.outputs[i], want.outputs[i])) << name << ": output of sample " << i;
        ASSERT_TRUE(sameBits(got.actives[i], want.actives[i])) << name << ": active of sample " << i;
        if (got.draws[i] >= 0) {
          ASSERT_EQ(got.draws[i], want.draws[i]) << name << ": draws foreseen in sample " << i;
        }
      }
      EXPECT_TRUE(got.noise.laneA == want.noise.laneA && got.noise.laneB == want.noise.laneB) << name;
      for (int k = 0; k < kWorkPairs; ++k) EXPECT_TRUE(sameBits(got.work[k], want.work[k])) << name << ": work " << k;
      EXPECT_TRUE(got.buffer == want.buffer) << name << ": the buffer";
    }
  };
  for (const BlockCase& c : cases) {
    check(c, c.name);
    // Where the processor has AVX the registered Lfo and Oscillator run held
    // blocks two samples per register; their one-sample path is checked too.
    if ((c.type == kLfo || c.type == kOscillator) && c.routine == nullptr && !c.bySampleRoutine) {
      BlockCase narrow = c;
      narrow.routine = oscillatorBlockRoutine(c.type, false);
      check(narrow, std::string(c.name) + ", one sample at a time");
    }
  }
}

// A voice plan is kept for the voice's root and serial; after the graph is
// gone (synthShutdown forgets the plans) a new voice may have both again,
// with other nodes behind its root, and must be planned afresh.
TEST(VoicePlans, ANewGraphIsPlannedAfresh) {
  resetEngine();
  uint16_t params[2] = {0, 0};
  SynthNode constants[3] = {};
  const double values[3] = {0.5, 0.25, 1.0};
  for (int k = 0; k < 3; ++k) {
    constants[k].type = kConstant;
    constants[k].process = nodeTypes.process[kConstant];
    constants[k].output = both(values[k]);
    constants[k].params = params;
  }
  auto makeNode = [&](SynthNode& node, int type, std::vector<SynthNode*> inputs) {
    node = SynthNode{};
    node.type = type;
    node.process = nodeTypes.process[type];
    node.params = params;
    node.inputCount = static_cast<int32_t>(inputs.size());
    for (size_t k = 0; k < inputs.size(); ++k) node.inputs[k] = inputs[k];
  };
  SynthNode add, root;
  makeNode(add, kAdd, {&constants[0], &constants[1]});
  makeNode(root, kVoiceOutput, {&add, &constants[2], &constants[2]});
  Voice voice{};
  voice.root = &root;
  voice.allocSerial = 7;
  const PlanGlobals none = {nullptr, [](void*, const SynthNode*, BlockInput*) { return false; }, [](void*, int32_t) {},
                            false};
  StereoPair out[kControlPeriod];
  RenderNumericMode mode;
  ASSERT_TRUE(planVoicePeriod(&voice, 1, none));
  EXPECT_EQ(runPlannedVoice(&voice, out), static_cast<int32_t>(kControlPeriod));
  EXPECT_EQ(leftOf(out[0]), 0.75);
  forgetVoicePlans();
  makeNode(root, kVoiceOutput, {&constants[0], &constants[2], &constants[2]});
  ASSERT_TRUE(planVoicePeriod(&voice, 1 + kControlPeriod, none));
  runPlannedVoice(&voice, out);
  EXPECT_EQ(leftOf(out[0]), 0.5) << "the plan of the old graph was used";
}

}  // namespace
}  // namespace synth::test
