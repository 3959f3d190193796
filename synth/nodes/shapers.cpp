// DcBlocker, SoftClip and Saturator: one-pole high-pass and two rational
// clipping curves. Render thread only; no allocation.
#include "synth/nodes/shapers.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

namespace {

// The pole is limited to the slow one-pole coefficient (about 0.37 Hz).
void processDcBlocker(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  const StereoPair& pole = pull(node->inputs[1]);
  StereoPair& lastIn = node->work[kDcLastIn];
  // output doubles as the filter's memory. A constant input makes the difference 0, and the output
  // then shrinks by the pole factor per sample.
  node->output = pairMin(pole, dspConst[kSlowPole]) * node->output + (in - lastIn);
  lastIn = in;
}

void processSoftClip(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  const StereoPair& driveIn = pull(node->inputs[1]);
  const StereoPair one = dspConst[kOne];
  StereoPair& drive = node->work[kClipDrive];
  if (isControlTick()) {
    // Staying short of 1 keeps the divisor above 0, and staying short of -1 keeps drive above -1.
    // An input of 0.5 gives a drive of 2, 0 gives 0.
    StereoPair a = clampPair(driveIn, pairNeg(dspConst[kBelowOne]), dspConst[kBelowOne]);
    drive = (a + a) / (one - a);
  }
  // With drive 2 an input of 0.5 gives 1.5 / 2 = 0.75. From magnitude 1 upwards the two factors
  // cancel and the input passes unchanged.
  node->output = (drive + one) * in / (pairMin(pairAbs(in), one) * drive + one);
}

void processSaturator(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  const StereoPair& driveIn = pull(node->inputs[1]);
  const StereoPair& levelIn = pull(node->inputs[2]);
  const StereoPair one = dspConst[kOne];
  StereoPair* w = node->work;
  if (isControlTick()) {
    w[kSatPostGain] = levelGain(levelIn);
    w[kSatPreGain] = one / w[kSatPostGain];
    // A drive input of 0.25 gives s = 0.5 and a shape of 2; 0 gives shape 0, a straight line.
    StereoPair s = pairSqrt(clampPair(driveIn, zeroPair(), dspConst[kBelowOne]));
    w[kSatShape] = (s + s) / (one - s);
  }
  const StereoPair shape = w[kSatShape];
  StereoPair v = w[kSatPreGain] * in;
  // The gains are reciprocal, so an input equal to the post gain comes out unchanged whatever the
  // shape. With shape 2, large inputs approach 1.5 times the post gain.
  node->output = w[kSatPostGain] * ((shape + one) * v / (pairAbs(v) * shape + one));
}

}  // namespace

void registerShaperNodes(NodeTypeTables& t) {
  setProcess(t, kDcBlocker, processDcBlocker);
  setProcess(t, kSoftClip, processSoftClip);
  setProcess(t, kSaturator, processSaturator);
}

}  // namespace synth
