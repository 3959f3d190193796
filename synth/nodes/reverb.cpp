// Reverb (type 36). The twelve lines live in twelve 1,640-frame regions of the
// node's 314,880-byte buffer. Everything runs per sample, lines in order 0..11.
#include "synth/nodes/reverb.h"

#include <cmath>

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

// Per lane, the frame count at which a line's position wraps: a position p
// (a whole number) moves to p + 1, or to 0 where p + 1 is not below the
// length, so it wraps at the length rounded up. Filled at registration.
int32_t lineWraps[kReverbLines][2];

// A line's frames in one lane over a block, as integers.
struct LaneFrames {
  int32_t at;
  int32_t wrap;
  void advance() { at = at + 1 < wrap ? at + 1 : 0; }
};

// The position pair of the frames (the whole numbers advancePosition reaches).
StereoPair positionOf(const LaneFrames& left, const LaneFrames& right) {
  return {_mm_cvtepi32_pd(_mm_set_epi32(0, 0, right.at, left.at))};
}

// Runs line k over the block, line after line rather than sample after
// sample. That changes no value: a line is longer than a block, so no frame
// written in a block is read again within it, and each line keeps its own
// state. `step` maps the frame read in sample s to the frame written there.
template <typename Step>
void lineOverBlock(SynthNode* node, int k, int samples, Step step) {
  double* frames = reinterpret_cast<double*>(static_cast<StereoPair*>(node->buffer) + kReverbRegionFrames * k);
  StereoPair& pos = node->work[kRevLinePos + k];
  const FrameIndex start = frameIndex(pos);
  LaneFrames left = {start.left, lineWraps[k][0]};
  LaneFrames right = {start.right, lineWraps[k][1]};
  for (int s = 0; s < samples; ++s) {
    double* l = frames + 2 * left.at;
    double* r = frames + 2 * right.at + 1;
    const StereoPair written = step(s, StereoPair{_mm_loadh_pd(_mm_load_sd(l), r)});
    _mm_storel_pd(l, written.v);
    _mm_storeh_pd(r, written.v);
    left.advance();
    right.advance();
  }
  pos = positionOf(left, right);
}

void blockReverb(NodeBlock& b) {
  static_assert(kControlPeriod < 225, "every line is longer than a block");
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  const int n = b.samples;
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair half = dspConst[kHalf];
  StereoPair u[kControlPeriod], g[kControlPeriod], d[kControlPeriod], acc[kControlPeriod];
  for (int s = 0; s < n; ++s) {
    const StereoPair x = b.input(0, s), inputLevel = b.input(1, s);
    StereoPair swapped = {_mm_shuffle_pd(x.v, x.v, 1)};
    u[s] = pairMax(inputLevel * inputLevel * inputLevel, zero) * (x + swapped);
    g[s] = pairMax(b.input(2, s), zero) * dspConst[kRoomScale] + dspConst[kRoomOffset];
    d[s] = clampPair(b.input(3, s), zero, one);
    acc[s] = zero;
  }
  // The combs add their reads to each sample's sum in line order, as reverbStep does.
  for (int k = 0; k < kReverbCombs; ++k) {
    StereoPair tone = w[kRevCombTone + k];
    lineOverBlock(node, k, n, [&](int s, StereoPair v) {
      acc[s] = acc[s] + v;
      StereoPair f = v * g[s] + u[s];
      tone = (tone - f) * d[s] + f;
      return tone;
    });
    w[kRevCombTone + k] = tone;
  }
  const StereoPair c = dspConst[kReverbAllpassGain];
  for (int k = kReverbCombs; k < kReverbLines; ++k) {
    lineOverBlock(node, k, n, [&](int s, StereoPair v) {
      StereoPair wv = v * c + acc[s];
      acc[s] = v - wv * c;
      return wv;
    });
  }
  StereoPair& hpIn = w[kRevHpIn];
  StereoPair& hpOut = node->active;
  for (int s = 0; s < n; ++s) {
    const StereoPair x = b.input(0, s);
    hpOut = hpOut * dspConst[kReverbHighPassPole] + (acc[s] - hpIn);
    hpIn = acc[s];
    StereoPair wd = clampPair(b.input(5, s), zero, one);
    StereoPair crossed = {_mm_shuffle_pd(hpOut.v, hpOut.v, 1)};
    StereoPair wet = (one - wd) * half * crossed + (wd + one) * half * hpOut;
    StereoPair m = clampPair(b.input(4, s), zero, one);
    b.output[s] = (wet - x) * m + x;
    b.active[s] = hpOut;
  }
  node->output = b.output[n - 1];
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
  for (int k = 0; k < kReverbLines; ++k) {
    lineLengths[k] = reverbLineLength(k);
    lineWraps[k][0] = static_cast<int32_t>(std::ceil(leftOf(lineLengths[k])));
    lineWraps[k][1] = static_cast<int32_t>(std::ceil(rightOf(lineLengths[k])));
  }
  setProcess(t, kReverb, processReverb);
  // The reverb writes its active pair (the high-pass state) in every sample,
  // and a consumer may read it.
  setBlock(t, kReverb, blockReverb, true);
}

}  // namespace synth
