// Delay (type 32) and Echo (type 33). Per sample each costs one lane-wise
// read, one write and a few multiply-adds; the tap moves on control ticks only.
// The per-sample and block routines share each step.
#include "synth/nodes/delay_lines.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/frame_buffer.h"

namespace synth {

static_assert(kDelayFrames * sizeof(StereoPair) == kDelayBytes, "the init buffer holds the line");

namespace {

StereoPair requestedDelay(StereoPair time, int mode, StereoPair voiceFreq) {
  const StereoPair d0 = pairMax(time, zeroPair());
  switch (mode) {
    case kTimeTempo:
      return tempoTime(d0);
    case kTimeSeconds:
      return d0 * dspConst[kTwo] * dspConst[kSamplesPerSecond];
    case kTimePeriods:
      return pitchRatio(d0 - dspConst[kHalf]) * (dspConst[kOne] / voiceFreq);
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

void advanceTaps(StereoPair* w) {
  w[kDlWritePos] = advancePosition(w[kDlWritePos], w[kDlBufferFrames]);
  w[kDlReadPos] = advancePosition(w[kDlReadPos], w[kDlBufferFrames]);
}

StereoPair* frames(SynthNode* node) { return static_cast<StereoPair*>(node->buffer); }

// The read lags the write by up to four seconds and the write comes back to a
// frame only after four, so neither finds its frames in the cache; the
// hardware does not follow streams this slow. Each sample asks for the frames
// a few samples ahead of both, in each lane.
constexpr int kPrefetchFrames = 8;

// Always inlined: a function that only prefetches counts as free of effects,
// and the compiler would drop its calls.
[[gnu::always_inline]] inline void prefetchFrame(const StereoPair* frames, int index, int lane) {
  int ahead = index + kPrefetchFrames;
  if (ahead >= kDelayFrames) ahead -= kDelayFrames;
  _mm_prefetch(reinterpret_cast<const char*>(frames + ahead) + 8 * lane, _MM_HINT_T0);
}

[[gnu::always_inline]] inline void prefetchAhead(const StereoPair* frames, FrameIndex read, FrameIndex write) {
  prefetchFrame(frames, read.left, 0);
  prefetchFrame(frames, read.right, 1);
  prefetchFrame(frames, write.left, 0);
  if (write.right != write.left) prefetchFrame(frames, write.right, 1);
}

// The voice's frequency where the time field counts pitch periods (only then
// is there a voice to read): from currentVoice, or a block's first sample.
StereoPair periodFreq(uint16_t flags) {
  return fieldValue(flags, kTimeField) == kTimePeriods ? currentVoice->param[kParamFreq] : zeroPair();
}

StereoPair periodFreq(const NodeBlock& b, uint16_t flags) {
  return fieldValue(flags, kTimeField) == kTimePeriods ? b.voiceParam(0, kParamFreq) : zeroPair();
}

StereoPair delayStep(SynthNode* node, StereoPair in) {
  StereoPair* w = node->work;
  const FrameIndex read = frameIndex(w[kDlReadPos]);
  const FrameIndex write = frameIndex(w[kDlWritePos]);
  prefetchAhead(frames(node), read, write);
  StereoPair r = readFrame(frames(node), read);
  writeFrame(frames(node), write, in);
  advanceTaps(w);
  return allPassStep(w, r);
}

void processDelay(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& in = pull(node->inputs[0]);
  const StereoPair& time = pull(node->inputs[1]);
  const uint16_t flags = flagWord(node);
  if (isControlTick()) updateDelayTap(node, flags, time, periodFreq(flags));
  node->output = delayStep(node, in);
}

void blockDelay(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  if (isControlTick()) updateDelayTap(node, flags, b.input(1, 0), periodFreq(b, flags));
  for (int s = 0; s < b.samples; ++s) b.output[s] = delayStep(node, b.input(0, s));
  node->output = b.output[b.samples - 1];
}

void echoControl(SynthNode* node, uint16_t flags, StereoPair time, StereoPair voiceFreq, StereoPair feedbackIn,
                 StereoPair dampingIn, StereoPair mixIn) {
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  StereoPair* w = node->work;
  updateDelayTap(node, flags, time, voiceFreq);
  w[kEchoDamping] = clampPair(dampingIn, zero, one);
  w[kEchoFeedback] = clampPair(feedbackIn, zero, dspConst[kBelowOne]);
  w[kEchoMix] = clampPair(mixIn, zero, one);
}

StereoPair echoStep(SynthNode* node, uint16_t flags, StereoPair x) {
  StereoPair* w = node->work;
  const FrameIndex read = frameIndex(w[kDlReadPos]);
  const FrameIndex write = frameIndex(w[kDlWritePos]);
  prefetchAhead(frames(node), read, write);
  StereoPair r = readFrame(frames(node), read);
  StereoPair y = allPassStep(w, r);
  StereoPair v = w[kEchoFeedback] * y + x;
  StereoPair& tone = w[kEchoTone];
  tone = (tone - v) * w[kEchoDamping] + v;
  // Ping-pong writes each lane's repeat into the other lane.
  StereoPair written = (flags & kEchoPingPong) ? StereoPair{_mm_shuffle_pd(tone.v, tone.v, 1)} : tone;
  writeFrame(frames(node), write, written);
  advanceTaps(w);
  return (y - x) * w[kEchoMix] + x;
}

void processEcho(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& x = pull(node->inputs[0]);
  const StereoPair& time = pull(node->inputs[1]);
  const StereoPair& feedbackIn = pull(node->inputs[2]);
  const StereoPair& dampingIn = pull(node->inputs[3]);
  const StereoPair& mixIn = pull(node->inputs[4]);
  const uint16_t flags = flagWord(node);
  if (isControlTick()) echoControl(node, flags, time, periodFreq(flags), feedbackIn, dampingIn, mixIn);
  node->output = echoStep(node, flags, x);
}

void blockEcho(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  if (isControlTick()) {
    echoControl(node, flags, b.input(1, 0), periodFreq(b, flags), b.input(2, 0), b.input(3, 0), b.input(4, 0));
  }
  for (int s = 0; s < b.samples; ++s) b.output[s] = echoStep(node, flags, b.input(0, s));
  node->output = b.output[b.samples - 1];
}

}  // namespace

void updateDelayTap(SynthNode* node, uint16_t flags, StereoPair time, StereoPair voiceFreq) {
  StereoPair* w = node->work;
  const StereoPair one = dspConst[kOne];
  const StereoPair n = splat(kDelayFrames);
  w[kDlBufferFrames] = n;
  StereoPair d = requestedDelay(time, fieldValue(flags, kTimeField), voiceFreq);
  d = pairMax(dspConst[kFour], pairMin(n - one, d));
  StereoPair x = (n + one) + w[kDlWritePos] - d + one;
  StereoPair readPos = pairFloor(x);
  StereoPair fr = (readPos + one) - x;  // (0, 1]
  // Keep the all-pass fraction in [0.5, 1.5), where its coefficient stays small.
  StereoPair small = cmpLt(fr, dspConst[kHalf]);
  readPos = select(small, readPos + one, readPos);
  fr = select(small, fr + one, fr);
  readPos = select(cmpGe(readPos, n), readPos - n, readPos);
  w[kDlReadPos] = readPos;
  w[kDlApCoef] = (one - fr) / (fr + one);
}

void registerDelayNodes(NodeTypeTables& t) {
  setProcess(t, kDelay, processDelay);
  setProcess(t, kEcho, processEcho);
  setBlock(t, kDelay, blockDelay, false);
  setBlock(t, kEcho, blockEcho, false);
}

}  // namespace synth
