// Reverb (type 36). The twelve lines live in twelve 1,640-frame regions of the
// node's 314,880-byte buffer. Everything runs per sample, lines in order 0..11.
#include "synth/nodes/reverb.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/frame_buffer.h"

namespace synth {

static_assert(kReverbLines * kReverbRegionFrames * sizeof(StereoPair) == kPoolBytes,
              "the init buffer holds the twelve regions");

namespace {

// Line lengths as reverbLineLength gives them, filled at registration.
alignas(16) StereoPair lineLengths[kReverbLines];

// Reads line k at its position, writes `value` back there and advances it.
struct LineAccess {
  StereoPair* frames;
  StereoPair& pos;
  FrameIndex index;
  StereoPair read() const { return readFrame(frames, index); }
  void writeAndAdvance(StereoPair value, StereoPair one, StereoPair length) {
    writeFrame(frames, index, value);
    // advancePosition, with the 1.0 kept in a register.
    StereoPair next = pos + one;
    pos = pairAnd(cmpLt(next, length), next);
  }
};

LineAccess line(StereoPair* buffer, StereoPair* work, int k) {
  StereoPair& pos = work[kRevLinePos + k];
  return {buffer + kReverbRegionFrames * k, pos, frameIndex(pos)};
}

StereoPair reverbStep(SynthNode* node, StereoPair x, StereoPair inputLevel, StereoPair room, StereoPair dampingIn,
                      StereoPair mixIn, StereoPair widthIn) {
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair half = dspConst[kHalf];
  StereoPair* w = node->work;

  // Mono feed: the lane sum in both lanes.
  StereoPair swapped = {_mm_shuffle_pd(x.v, x.v, 1)};
  StereoPair u = pairMax(inputLevel * inputLevel * inputLevel, zero) * (x + swapped);
  StereoPair g = pairMax(room, zero) * dspConst[kRoomScale] + dspConst[kRoomOffset];
  StereoPair d = clampPair(dampingIn, zero, one);

  // A local copy: the compiler need not reload it after each store to the lines.
  StereoPair* const buffer = static_cast<StereoPair*>(node->buffer);
  StereoPair acc = zero;
  for (int k = 0; k < kReverbCombs; ++k) {
    LineAccess l = line(buffer, w, k);
    StereoPair v = l.read();
    acc = acc + v;
    StereoPair f = v * g + u;
    StereoPair& tone = w[kRevCombTone + k];
    tone = (tone - f) * d + f;
    l.writeAndAdvance(tone, one, lineLengths[k]);
  }
  StereoPair s = acc;
  for (int k = kReverbCombs; k < kReverbLines; ++k) {
    LineAccess l = line(buffer, w, k);
    StereoPair v = l.read();
    StereoPair wv = v * dspConst[kReverbAllpassGain] + s;
    s = v - wv * dspConst[kReverbAllpassGain];
    l.writeAndAdvance(wv, one, lineLengths[k]);
  }

  StereoPair& hpIn = w[kRevHpIn];
  StereoPair& hpOut = node->active;
  hpOut = hpOut * dspConst[kReverbHighPassPole] + (s - hpIn);
  hpIn = s;

  StereoPair wd = clampPair(widthIn, zero, one);
  StereoPair crossed = {_mm_shuffle_pd(hpOut.v, hpOut.v, 1)};
  StereoPair wet = (one - wd) * half * crossed + (wd + one) * half * hpOut;
  StereoPair m = clampPair(mixIn, zero, one);
  return (wet - x) * m + x;
}

void processReverb(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& x = pull(node->inputs[0]);
  const StereoPair& inputLevel = pull(node->inputs[1]);
  const StereoPair& room = pull(node->inputs[2]);
  const StereoPair& dampingIn = pull(node->inputs[3]);
  const StereoPair& mixIn = pull(node->inputs[4]);
  const StereoPair& widthIn = pull(node->inputs[5]);
  node->output = reverbStep(node, x, inputLevel, room, dampingIn, mixIn, widthIn);
}

void blockReverb(NodeBlock& b) {
  for (int s = 0; s < b.samples; ++s) {
    b.output[s] =
        reverbStep(b.node, b.input(0, s), b.input(1, s), b.input(2, s), b.input(3, s), b.input(4, s), b.input(5, s));
    b.active[s] = b.node->active;
  }
  b.node->output = b.output[b.samples - 1];
}

}  // namespace

StereoPair reverbLineLength(int k) {
  // Stored lengths 42..53 run from 225 up to 1617; line 0 is the longest.
  // From the value table, not dspConst: registration runs before its expansion.
  StereoPair base = splat(kDspConstantValues[kReverbLength11 - k]);
  StereoPair spread = (k & 1) ? pairOf(kReverbSpread, 0) : pairOf(0, kReverbSpread);
  return base + spread;
}

void registerReverbNodes(NodeTypeTables& t) {
  for (int k = 0; k < kReverbLines; ++k) lineLengths[k] = reverbLineLength(k);
  setProcess(t, kReverb, processReverb);
  // The reverb writes its active pair (the high-pass state) in every sample,
  // and a consumer may read it.
  setBlock(t, kReverb, blockReverb, true);
}

}  // namespace synth
