// SampleSelect and Sampler. An empty bank entry (length 0) makes the sampler
// output 0 without reading any frame; its position then stays where it is.
#include "synth/nodes/sampler.h"

#include <cstring>

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/read_frame_linear.h"
#include "synth/sample_bank.h"

namespace synth {

const StereoPair* workFrames(const SynthNode* node, int pair) {
  const StereoPair* frames = nullptr;
  std::memcpy(&frames, &node->work[pair], sizeof frames);
  return frames;
}

namespace {

void setWorkFrames(SynthNode* node, int pair, const StereoPair* frames) {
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
  const SynthNode* source = node->inputs[0];
  w[kSmpFrames] = source->work[kSelFrames];
  setWorkFrames(node, kSmpData, workFrames(source, kSelData));
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair length = w[kSmpFrames];
  const StereoPair last = length - one;
  w[kSmpStartOffset] = clampPair(in[1] * length, zero, last);
  const StereoPair a = clampPair(in[4] * length, zero, last);
  const StereoPair b = clampPair(in[5] * length, zero, last);
  w[kSmpLoopStart] = pairMin(a, b);
  w[kSmpLoopEnd] = pairMax(a, b);
  const StereoPair amount = clampPair(in[6], zero, one);
  w[kSmpFadeLen] = pairMax(amount * (w[kSmpLoopEnd] - w[kSmpLoopStart]) * dspConst[kHalf], one);
  w[kSmpRate] = pitchRatio(in[2]);
}

// Inside a latched loop: the value with the crossfade towards the material
// before the re-entry point, and the next position with the wrap applied.
StereoPair loopedRead(SynthNode* node, StereoPair q, StereoPair valHere, StereoPair forward, StereoPair dir,
                      StereoPair step, StereoPair* next) {
  StereoPair* w = node->work;
  const StereoPair* frames = workFrames(node, kSmpData);
  const StereoPair latch = w[kSmpLoopLatch];
  const StereoPair fade = w[kSmpFadeLen];
  const StereoPair qc = clampPair(q, w[kSmpLoopStart], w[kSmpLoopEnd]);
  const StereoPair end = select(forward, w[kSmpLoopEnd], w[kSmpLoopStart]);
  const StereoPair reentry = select(forward, w[kSmpLoopStart], w[kSmpLoopEnd]) + dir * fade;
  const StereoPair valFade = readFrameLinear(frames, w[kSmpFrames], reentry - (end - qc));
  const StereoPair weight = pairMin(pairAbs(end - qc), fade) / fade;
  StereoPair qn = qc + step;
  const StereoPair passed = pairAnd(latch, cmpLt((end - qn) * dir, zeroPair()));
  *next = select(passed, reentry - (end - qn), qn);
  return select(latch, valFade + weight * (valHere - valFade), valHere);
}

// One sample after the control-rate part; in3 is this sample's direction input.
inline void samplerStep(SynthNode* node, const StereoPair& directionIn) {
  StereoPair* w = node->work;
  node->output = zeroPair();
  const StereoPair* frames = workFrames(node, kSmpData);
  if (frames == nullptr) return;

  const StereoPair one = dspConst[kOne];
  const StereoPair length = w[kSmpFrames];
  const StereoPair forward = cmpLt(directionIn, dspConst[kHalf]);
  const StereoPair dir = select(forward, one, dspConst[kMinusOne]);
  const StereoPair step = w[kSmpRate] * dir;
  const StereoPair q = w[kSmpPlayPos] + w[kSmpStartOffset];
  const StereoPair valHere = readFrameLinear(frames, length, q);

  StereoPair val = valHere;
  StereoPair qn = q + step;
  if (flagWord(node) & kSamplerLoopFlag) {
    StereoPair& latch = w[kSmpLoopLatch];
    latch = pairOr(latch, pairAnd(cmpLe(w[kSmpLoopStart], q), cmpLe(q, w[kSmpLoopEnd])));
    if (!isZero(latch)) val = loopedRead(node, q, valHere, forward, dir, step, &qn);
  }
  qn = clampPair(qn, dspConst[kMinusOne], length);
  const StereoPair outside = pairOr(cmpLt(qn, zeroPair()), cmpGe(qn, length));
  node->output = pairAndNot(outside, val);
  w[kSmpPlayPos] = qn - w[kSmpStartOffset];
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
  for (int s = 0; s < b.samples; ++s) {
    samplerStep(node, b.input(3, s));
    b.output[s] = node->output;
  }
}

}  // namespace

void registerSamplerNodes(NodeTypeTables& t) {
  setProcess(t, kSampleSelect, processSampleSelect);
  setProcess(t, kSampler, processSampler);
  setBlock(t, kSampleSelect, blockSampleSelect, false);
  setBlock(t, kSampler, blockSampler, false);
}

}  // namespace synth
