// Delay (type 32) and Echo (type 33). Per sample each costs one lane-wise
// read, one write and a few multiply-adds; the tap moves on control ticks only.
// The per-sample and block routines share each step.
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

// Equal steps keep the delay fixed until the next control tick places the read position again.
void advanceTaps(StereoPair* w) {
  w[kDlWritePos] = advancePosition(w[kDlWritePos], w[kDlBufferFrames]);
  w[kDlReadPos] = advancePosition(w[kDlReadPos], w[kDlBufferFrames]);
}

StereoPair* frames(SynthNode* node) { return static_cast<StereoPair*>(node->buffer); }

// The read lags the write by up to four seconds and the write comes back to a
// frame only after four, so neither finds its frames in the cache; the
// hardware does not follow streams this slow. Each sample asks for the frames
// a few samples ahead of both, in each lane; a block for those of the next.
constexpr int kPrefetchFrames = 8;

// Always inlined: a function that only prefetches counts as free of effects,
// and the compiler would drop its calls.
[[gnu::always_inline]] inline void prefetchFrame(const StereoPair* frames, int index, int lane, int ahead) {
  int at = index + ahead;
  if (at >= kDelayFrames) at -= kDelayFrames;
  _mm_prefetch(reinterpret_cast<const char*>(frames + at) + 8 * lane, _MM_HINT_T0);
}

[[gnu::always_inline]] inline void prefetchAhead(const StereoPair* frames, FrameIndex read, FrameIndex write) {
  prefetchFrame(frames, read.left, 0, kPrefetchFrames);
  prefetchFrame(frames, read.right, 1, kPrefetchFrames);
  prefetchFrame(frames, write.left, 0, kPrefetchFrames);
  if (write.right != write.left) prefetchFrame(frames, write.right, 1, kPrefetchFrames);
}

// The lane-wise read and write frames over a block, as integers. Positions
// are whole numbers below the frame count, so converting them back gives the
// exact doubles the per-sample +1.0 steps leave in the work pairs.
struct Taps {
  int read[2];
  int write[2];
  int frames;  // the line's frame count as the work pairs hold it
};

Taps loadTaps(const StereoPair* w) {
  const FrameIndex read = frameIndex(w[kDlReadPos]);
  const FrameIndex write = frameIndex(w[kDlWritePos]);
  return {{read.left, read.right}, {write.left, write.right}, frameIndex(w[kDlBufferFrames]).left};
}

StereoPair pairOfInts(const int (&lanes)[2]) { return {_mm_cvtepi32_pd(_mm_setr_epi32(lanes[0], lanes[1], 0, 0))}; }

void storeTaps(StereoPair* w, const Taps& t) {
  w[kDlReadPos] = pairOfInts(t.read);
  w[kDlWritePos] = pairOfInts(t.write);
}

// One step of every tap: +1, back to 0 at the frame count.
inline void advance(Taps& t) {
  for (int* lanes : {t.read, t.write}) {
    for (int lane = 0; lane < 2; ++lane) {
      const int next = lanes[lane] + 1;
      lanes[lane] = next < t.frames ? next : 0;
    }
  }
}

inline StereoPair readTap(const StereoPair* frames, const Taps& t) { return readFrame(frames, {t.read[0], t.read[1]}); }

inline void writeTap(StereoPair* frames, const Taps& t, StereoPair value) {
  writeFrame(frames, {t.write[0], t.write[1]}, value);
}

// Asks for the frames the next block will touch: 16 to 31 frames ahead of
// each tap (five lines cover them however they fall).
[[gnu::always_inline]] inline void prefetchNextBlock(const StereoPair* frames, const Taps& t) {
  constexpr int kPeriod = kControlPeriod;
  for (int ahead = kPeriod; ahead <= 2 * kPeriod; ahead += 4) {
    prefetchFrame(frames, t.read[0], 0, ahead);
    prefetchFrame(frames, t.read[1], 1, ahead);
    prefetchFrame(frames, t.write[0], 0, ahead);
  }
}

// The all-pass state of a block, in registers.
struct AllPass {
  StereoPair coef, in, out;
  StereoPair step(StereoPair r) {
    const StereoPair y = coef * (r - out) + in;
    in = r;
    out = y;
    return y;
  }
};

AllPass loadAllPass(const StereoPair* w) { return {w[kDlApCoef], w[kDlApIn], w[kDlApOut]}; }

void storeAllPass(StereoPair* w, const AllPass& a) {
  w[kDlApIn] = a.in;
  w[kDlApOut] = a.out;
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
  StereoPair* w = node->work;
  StereoPair* const line = frames(node);
  Taps taps = loadTaps(w);
  prefetchNextBlock(line, taps);
  AllPass ap = loadAllPass(w);
  for (int s = 0; s < b.samples; ++s) {
    const StereoPair r = readTap(line, taps);
    writeTap(line, taps, b.input(0, s));
    advance(taps);
    b.output[s] = ap.step(r);
  }
  storeTaps(w, taps);
  storeAllPass(w, ap);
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

// echoStep over a block, with the taps and the filter states in registers.
template <bool kPingPong>
void echoBlock(NodeBlock& b) {
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  StereoPair* const line = frames(node);
  Taps taps = loadTaps(w);
  prefetchNextBlock(line, taps);
  AllPass ap = loadAllPass(w);
  const StereoPair feedback = w[kEchoFeedback], damping = w[kEchoDamping], mix = w[kEchoMix];
  StereoPair tone = w[kEchoTone];
  for (int s = 0; s < b.samples; ++s) {
    const StereoPair x = b.input(0, s);
    const StereoPair y = ap.step(readTap(line, taps));
    const StereoPair v = feedback * y + x;
    tone = (tone - v) * damping + v;
    writeTap(line, taps, kPingPong ? StereoPair{_mm_shuffle_pd(tone.v, tone.v, 1)} : tone);
    advance(taps);
    b.output[s] = (y - x) * mix + x;
  }
  w[kEchoTone] = tone;
  storeTaps(w, taps);
  storeAllPass(w, ap);
  node->output = b.output[b.samples - 1];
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
  if (flags & kEchoPingPong) {
    echoBlock<true>(b);
  } else {
    echoBlock<false>(b);
  }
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
