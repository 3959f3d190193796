// Delay (type 32) and Echo (type 33). Per sample each costs one lane-wise
// read, one write and a few multiply-adds; the tap moves on control ticks only.
#include "synth/nodes/delay_lines.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/frame_buffer.h"

namespace synth {

// Both effects keep a ring of stereo frames that is read at one position and written at another,
// each stepping once per sample. On control ticks updateDelayTap turns the time input into a
// whole-frame read position plus an all-pass coefficient, and allPassStep applies the fraction to
// each frame read. Delay outputs that result; Echo also feeds it back through a damping low-pass
// and blends it with the input.
static_assert(kDelayFrames * sizeof(StereoPair) == kDelayBytes, "the init buffer holds the line");

namespace {

// Gives the delay in samples with no upper limit; updateDelayTap clamps it to the line. The
// periods mode divides by currentVoice's freq, so it needs a voice being evaluated.
StereoPair requestedDelay(StereoPair time, int mode) {
  const StereoPair d0 = pairMax(time, zeroPair());
  switch (mode) {
    case kTimeTempo:
      return tempoTime(d0);
    case kTimeSeconds:
      return d0 * dspConst[kTwo] * dspConst[kSamplesPerSecond];
    case kTimePeriods:
      return pitchRatio(d0 - dspConst[kHalf]) * (dspConst[kOne] / currentVoice->param[kParamFreq]);
    default:  // raw samples
      return d0;
  }
}

// The all-pass of the current sample: y = c (r - previous y) + previous r.
StereoPair allPassStep(StereoPair* w, StereoPair r) {
  StereoPair y = w[kDlApCoef] * (r - w[kDlApOut]) + w[kDlApIn];
  w[kDlApIn] = r;
  w[kDlApOut] = y;
  return y;
}

// Equal steps keep the delay fixed until the next control tick places the read position again.
void advanceTaps(StereoPair* w) {
  w[kDlWritePos] = advancePosition(w[kDlWritePos], w[kDlBufferFrames]);
  w[kDlReadPos] = advancePosition(w[kDlReadPos], w[kDlBufferFrames]);
}

StereoPair* frames(SynthNode* node) { return static_cast<StereoPair*>(node->buffer); }

void processDelay(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  pull(node->inputs[1]);
  if (isControlTick()) updateDelayTap(node, flagWord(node));
  StereoPair* w = node->work;
  StereoPair r = readFrame(frames(node), frameIndex(w[kDlReadPos]));
  writeFrame(frames(node), frameIndex(w[kDlWritePos]), in);
  advanceTaps(w);
  node->output = allPassStep(w, r);
}

void processEcho(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& x = pull(node->inputs[0]);
  pull(node->inputs[1]);
  const StereoPair& feedbackIn = pull(node->inputs[2]);
  const StereoPair& dampingIn = pull(node->inputs[3]);
  const StereoPair& mixIn = pull(node->inputs[4]);
  const uint16_t flags = flagWord(node);
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  StereoPair* w = node->work;
  if (isControlTick()) {
    updateDelayTap(node, flags);
    w[kEchoDamping] = clampPair(dampingIn, zero, one);
    // Feedback held below one makes the repeats die away even with no damping.
    w[kEchoFeedback] = clampPair(feedbackIn, zero, dspConst[kBelowOne]);
    w[kEchoMix] = clampPair(mixIn, zero, one);
  }

  StereoPair r = readFrame(frames(node), frameIndex(w[kDlReadPos]));
  StereoPair y = allPassStep(w, r);
  StereoPair v = w[kEchoFeedback] * y + x;
  StereoPair& tone = w[kEchoTone];
  // Damping 0 passes v straight through; 1 freezes the filter state.
  tone = (tone - v) * w[kEchoDamping] + v;
  // Ping-pong writes each lane's repeat into the other lane.
  StereoPair written = (flags & kEchoPingPong) ? StereoPair{_mm_shuffle_pd(tone.v, tone.v, 1)} : tone;
  writeFrame(frames(node), frameIndex(w[kDlWritePos]), written);
  advanceTaps(w);
  node->output = (y - x) * w[kEchoMix] + x;
}

}  // namespace

void updateDelayTap(SynthNode* node, uint16_t flags) {
  StereoPair* w = node->work;
  const StereoPair one = dspConst[kOne];
  const StereoPair n = splat(kDelayFrames);
  w[kDlBufferFrames] = n;
  StereoPair d = requestedDelay(node->inputs[1]->output, fieldValue(flags, kTimeField));
  d = pairMax(dspConst[kFour], pairMin(n - one, d));
  // With writePos 100 and d = 10.25, x is n + 91.75, so readPos is n + 91 and fr 0.25. That is
  // under 0.5, so they become n + 92 and 1.25, and readPos wraps to 92: 8 frames plus 1.25 is d -
  // 1.
  StereoPair x = (n + one) + w[kDlWritePos] - d + one;
  StereoPair readPos = pairFloor(x);
  StereoPair fr = (readPos + one) - x;  // (0, 1]
  // Keep the all-pass fraction in [0.5, 1.5), where its coefficient stays small.
  StereoPair small = cmpLt(fr, dspConst[kHalf]);
  readPos = select(small, readPos + one, readPos);
  fr = select(small, fr + one, fr);
  // The clamp on d keeps readPos between 3 and 2n - 3 here, so one subtraction is enough.
  readPos = select(cmpGe(readPos, n), readPos - n, readPos);
  w[kDlReadPos] = readPos;
  w[kDlApCoef] = (one - fr) / (fr + one);
}

void registerDelayNodes(NodeTypeTables& t) {
  setProcess(t, kDelay, processDelay);
  setProcess(t, kEcho, processEcho);
}

}  // namespace synth
