// DcBlocker, SoftClip and Saturator: one-pole high-pass and two rational
// clipping curves. Render thread only; no allocation.
#include "synth/nodes/shapers.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/block_lanes.h"

namespace synth {

namespace {

// The pole is limited to the slow one-pole coefficient (about 0.37 Hz).
inline void dcBlockerStep(SynthNode* node, const StereoPair& in, const StereoPair& pole) {
  // The node's own output is the filter state: it still holds the previous sample's result when
  // the new one is made, so nothing else may overwrite it between samples. pairMin caps the pole
  // from above only; a negative pole goes through as it is.
  StereoPair& lastIn = node->work[kDcLastIn];
  node->output = pairMin(pole, dspConst[kSlowPole]) * node->output + (in - lastIn);
  lastIn = in;
}

void processDcBlocker(SynthNode* node) {
  // A second pass in the same sample would find in equal to lastIn and decay the output once more.
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  const StereoPair& pole = pull(node->inputs[1]);
  dcBlockerStep(node, in, pole);
}

void softClipControl(SynthNode* node, const StereoPair& driveIn) {
  // Keeping a inside (-1, 1) keeps the divisor above 0 and the drive above -1. An input of 0.5
  // gives 1 / 0.5 = 2, 0 gives 0 (a straight line), and -0.5 gives about -0.67.
  StereoPair a = clampPair(driveIn, pairNeg(dspConst[kBelowOne]), dspConst[kBelowOne]);
  node->work[kClipDrive] = (a + a) / (dspConst[kOne] - a);
}

inline StereoPair softClip(const StereoPair& in, StereoPair drive) {
  const StereoPair one = dspConst[kOne];
  // With drive 2, an input of 0.5 gives 1.5 / 2 = 0.75. From magnitude 1 upwards the divisor stays
  // at drive + 1, so the input comes out unchanged: 2 gives 6 / 3 = 2.
  return (drive + one) * in / (pairMin(pairAbs(in), one) * drive + one);
}

void processSoftClip(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  const StereoPair& driveIn = pull(node->inputs[1]);
  if (isControlTick()) softClipControl(node, driveIn);
  node->output = softClip(in, node->work[kClipDrive]);
}

// The gains and the shape are a pure function of the two inputs, so they are
// made again only when an input's bits change.
void saturatorControl(SynthNode* node, const StereoPair& driveIn, const StereoPair& levelIn) {
  const StereoPair one = dspConst[kOne];
  StereoPair* w = node->work;
  // The designed mark forces the first design even when the inputs' bits match what the work pairs
  // already hold.
  if (!isZero(w[kSatDesigned]) && sameBits(w[kSatDriveIn], driveIn) && sameBits(w[kSatLevelIn], levelIn)) return;
  w[kSatDriveIn] = driveIn;
  w[kSatLevelIn] = levelIn;
  w[kSatDesigned] = one;
  w[kSatPostGain] = levelGain(levelIn);
  w[kSatPreGain] = one / w[kSatPostGain];
  // The lower clamp keeps negative drives out of the square root. A drive of 0.25 gives s = 0.5
  // and shape 1 / 0.5 = 2.
  StereoPair s = pairSqrt(clampPair(driveIn, zeroPair(), dspConst[kBelowOne]));
  w[kSatShape] = (s + s) / (one - s);
}

inline StereoPair saturate(const StereoPair& in, StereoPair shape, StereoPair preGain, StereoPair postGain) {
  const StereoPair one = dspConst[kOne];
  StereoPair v = preGain * in;
  // An input equal to postGain makes v = 1 and comes out as postGain, whatever the shape. Larger
  // inputs approach postGain * (shape + 1) / shape, which is 1.5 times postGain for shape 2.
  return postGain * ((shape + one) * v / (pairAbs(v) * shape + one));
}

void processSaturator(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  const StereoPair& driveIn = pull(node->inputs[1]);
  const StereoPair& levelIn = pull(node->inputs[2]);
  StereoPair* w = node->work;
  if (isControlTick()) saturatorControl(node, driveIn, levelIn);
  node->output = saturate(in, w[kSatShape], w[kSatPreGain], w[kSatPostGain]);
}

void blockDcBlocker(NodeBlock& b) {
  // Samples must run in order, as each needs the output and input the one before left in the node.
  for (int s = 0; s < b.samples; ++s) {
    dcBlockerStep(b.node, b.input(0, s), b.input(1, s));
    b.output[s] = b.node->output;
  }
}

void blockSoftClip(NodeBlock& b) {
  if (isControlTick()) softClipControl(b.node, b.input(1, 0));
  // Read after the control part, so that a tick's new drive already applies to this block.
  const StereoPair drive = b.node->work[kClipDrive];
  withLanes<1>(b.in, [&](auto in) { eachSample(b.samples, [&](int s) { b.output[s] = softClip(in[s], drive); }); });
  b.node->output = b.output[b.samples - 1];
}

void blockSaturator(NodeBlock& b) {
  StereoPair* w = b.node->work;
  if (isControlTick()) saturatorControl(b.node, b.input(1, 0), b.input(2, 0));
  const StereoPair shape = w[kSatShape], preGain = w[kSatPreGain], postGain = w[kSatPostGain];
  withLanes<1>(b.in, [&](auto in) {
    eachSample(b.samples, [&](int s) { b.output[s] = saturate(in[s], shape, preGain, postGain); });
  });
  // Leaves the node as the per-sample routine would after the last sample; needs at least one
  // sample in the block.
  b.node->output = b.output[b.samples - 1];
}

}  // namespace

void registerShaperNodes(NodeTypeTables& t) {
  setProcess(t, kDcBlocker, processDcBlocker);
  setProcess(t, kSoftClip, processSoftClip);
  setProcess(t, kSaturator, processSaturator);
  setBlock(t, kDcBlocker, blockDcBlocker, false);
  setBlock(t, kSoftClip, blockSoftClip, false);
  setBlock(t, kSaturator, blockSaturator, false);
}

}  // namespace synth
