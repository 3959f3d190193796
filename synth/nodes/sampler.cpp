// SampleSelect and Sampler. An empty bank entry (length 0) makes the sampler
// output 0 without reading any frame; its position then stays where it is.
#include "synth/nodes/sampler.h"

#include <cstring>

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/block_lanes.h"
#include "synth/nodes/read_frame_linear.h"
#include "synth/sample_bank.h"

namespace synth {

// Plays frames of a bank entry that one node selects and another reads. The selecting node leaves
// the frame count and pointer in its work pairs; on control ticks the playing node copies them and
// derives bounds, fade length and rate, and on each sample it reads at the current position,
// applies the loop and stores the next position. Inputs must be pulled before the control part,
// because that pull is what fills the selector's work pairs. Pointers are kept as raw bytes in a
// pair, so such a pair must not be used as numbers.
const StereoPair* workFrames(const SynthNode* node, int pair) {
  const StereoPair* frames = nullptr;
  std::memcpy(&frames, &node->work[pair], sizeof frames);
  return frames;
}

namespace {

void setWorkFrames(SynthNode* node, int pair, const StereoPair* frames) {
  // Copies only the pointer's own bytes; the rest of the pair keeps its old content.
  std::memcpy(&node->work[pair], &frames, sizeof frames);
}

void processSampleSelect(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const uint16_t n = flagWord(node);
  node->work[kSelFrames] = splat(static_cast<double>(sampleBank.sampleLengths[n]));
  setWorkFrames(node, kSelData, sampleBank.sampleData[n]);
}

// Control-rate part: bounds, crossfade length and rate from the inputs.
void samplerControl(SynthNode* node, const StereoPair* in) {
  StereoPair* w = node->work;
  // Reads the source's work pairs directly instead of its output, which is why the patch check
  // accepts only a SampleSelect as input 0.
  const SynthNode* source = node->inputs[0];
  w[kSmpFrames] = source->work[kSelFrames];
  setWorkFrames(node, kSmpData, workFrames(source, kSelData));
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair length = w[kSmpFrames];
  const StereoPair last = length - one;
  // Bounds arrive as fractions of the length: for 1000 frames, 0.25 gives frame 250 and 1.0 is
  // held at 999, the last frame.
  w[kSmpStartOffset] = clampPair(in[1] * length, zero, last);
  const StereoPair a = clampPair(in[4] * length, zero, last);
  const StereoPair b = clampPair(in[5] * length, zero, last);
  // The two loop inputs may come in either order: 0.8 and 0.2 of 1000 frames still give a loop
  // from 200 to 800.
  w[kSmpLoopStart] = pairMin(a, b);
  w[kSmpLoopEnd] = pairMax(a, b);
  const StereoPair amount = clampPair(in[6], zero, one);
  // Half the loop is the longest fade, so the re-entry point does not land inside the next fade.
  // The minimum of 1 keeps the division by the fade length in loopedRead defined.
  w[kSmpFadeLen] = pairMax(amount * (w[kSmpLoopEnd] - w[kSmpLoopStart]) * dspConst[kHalf], one);
  w[kSmpRate] = pitchRatio(in[2]);
}

// The work pairs one sample reads but does not change, loaded once per block.
struct SamplerView {
  const StereoPair* frames;
  StereoPair length;
  StereoPair startOffset;
  StereoPair rate;
  StereoPair loopStart;
  StereoPair loopEnd;
  StereoPair fade;
};

SamplerView samplerView(const SynthNode* node) {
  const StereoPair* w = node->work;
  return {workFrames(node, kSmpData), w[kSmpFrames],  w[kSmpStartOffset], w[kSmpRate],
          w[kSmpLoopStart],           w[kSmpLoopEnd], w[kSmpFadeLen]};
}

// Inside a latched loop: the value with the crossfade towards the material
// before the re-entry point, and the next position with the wrap applied.
inline StereoPair loopedRead(const SamplerView& v, StereoPair latch, StereoPair q, StereoPair valHere,
                             StereoPair forward, StereoPair dir, StereoPair step, StereoPair* next) {
  const StereoPair qc = clampPair(q, v.loopStart, v.loopEnd);
  const StereoPair end = select(forward, v.loopEnd, v.loopStart);
  const StereoPair reentry = select(forward, v.loopStart, v.loopEnd) + dir * v.fade;
  const StereoPair valFade = readFrameLinear(v.frames, v.length, reentry - (end - qc));
  const StereoPair weight = pairMin(pairAbs(end - qc), v.fade) / v.fade;
  StereoPair qn = qc + step;
  const StereoPair passed = pairAnd(latch, cmpLt((end - qn) * dir, zeroPair()));
  *next = select(passed, reentry - (end - qn), qn);
  return select(latch, valFade + weight * (valHere - valFade), valHere);
}

// One sample after the control-rate part, for a sampler with frames;
// directionIn is this sample's direction input. Moves the play position
// and the loop latch, returns the output.
inline StereoPair samplerSample(const SamplerView& v, bool looped, const StereoPair& directionIn, StereoPair& playPos,
                                StereoPair& latch) {
  const StereoPair one = dspConst[kOne];
  const StereoPair forward = cmpLt(directionIn, dspConst[kHalf]);
  const StereoPair dir = select(forward, one, dspConst[kMinusOne]);
  const StereoPair step = v.rate * dir;
  const StereoPair q = playPos + v.startOffset;
  const StereoPair valHere = readFrameLinear(v.frames, v.length, q);

  StereoPair val = valHere;
  StereoPair qn = q + step;
  if (looped) {
    latch = pairOr(latch, pairAnd(cmpLe(v.loopStart, q), cmpLe(q, v.loopEnd)));
    if (!isZero(latch)) val = loopedRead(v, latch, q, valHere, forward, dir, step, &qn);
  }
  qn = clampPair(qn, dspConst[kMinusOne], v.length);
  const StereoPair outside = pairOr(cmpLt(qn, zeroPair()), cmpGe(qn, v.length));
  playPos = qn - v.startOffset;
  return pairAndNot(outside, val);
}

// An empty bank entry outputs 0 and leaves the position where it is.
inline void samplerStep(SynthNode* node, const StereoPair& directionIn) {
  StereoPair* w = node->work;
  node->output = zeroPair();
  const SamplerView v = samplerView(node);
  if (v.frames == nullptr) return;
  node->output = samplerSample(v, flagWord(node) & kSamplerLoopFlag, directionIn, w[kSmpPlayPos], w[kSmpLoopLatch]);
}

void processSampler(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  StereoPair in[7];
  for (int k = 0; k < 7; ++k) in[k] = pull(node->inputs[k]);
  if (isControlTick()) samplerControl(node, in);
  samplerStep(node, in[3]);
}

void blockSampleSelect(NodeBlock& b) {
  processSampleSelect(b.node);
  for (int s = 0; s < b.samples; ++s) b.output[s] = b.node->output;
}

void blockSampler(NodeBlock& b) {
  SynthNode* node = b.node;
  if (isControlTick()) {
    StereoPair in[7];
    for (int k = 0; k < 7; ++k) in[k] = b.input(k, 0);
    samplerControl(node, in);
  }
  const SamplerView v = samplerView(node);
  if (v.frames == nullptr) {
    eachSample(b.samples, [&](int s) { b.output[s] = zeroPair(); });
  } else {
    // The position and the latch stay in registers through the block.
    StereoPair* w = node->work;
    StereoPair playPos = w[kSmpPlayPos], latch = w[kSmpLoopLatch];
    const bool looped = flagWord(node) & kSamplerLoopFlag;
    withLanes<1>(b.in + 3, [&](auto direction) {
      for (int s = 0; s < b.samples; ++s) b.output[s] = samplerSample(v, looped, direction[s], playPos, latch);
    });
    w[kSmpPlayPos] = playPos;
    w[kSmpLoopLatch] = latch;
  }
  node->output = b.output[b.samples - 1];
}

}  // namespace

void registerSamplerNodes(NodeTypeTables& t) {
  setProcess(t, kSampleSelect, processSampleSelect);
  setProcess(t, kSampler, processSampler);
  setBlock(t, kSampleSelect, blockSampleSelect, false);
  setBlock(t, kSampler, blockSampler, false);
}

}  // namespace synth
