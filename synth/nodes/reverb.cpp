// Reverb (type 36). The twelve lines live in twelve 1,640-frame regions of the
// node's 314,880-byte buffer. The per-sample routine runs the lines in order
// 0..11; the block routine runs them line by line over the block.
#include "synth/nodes/reverb.h"

#include <cstdint>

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

// ---- The block routine. Over a block no line is read where the same block
// wrote it (the shortest line is 225 frames), so each line can run over the
// whole block before the next: four combs side by side, whose feedback
// chains then overlap, then four more, then the four all-passes, then the
// output stage. Every sample's sums are still made in line order, from the
// same operands. Positions are integers during the block and go back to the
// work pairs as doubles at its end: the exact values the per-sample
// routine's +1.0 steps give.

// Line lengths per lane as frame counts.
int lineFrames[kReverbLines][2];

template <class T>
inline T* byteOffset(T* p, intptr_t off) {
  return p + off / static_cast<intptr_t>(sizeof(T));
}

// The lane-wise positions of the twelve lines over a block.
struct LinePositions {
  int at[kReverbLines][2];
};

// Runs `kernel(lanes, first, count)` over samples [0, samples) of lines
// First..First+Count-1, split where a lane of one of them wraps: within a
// call, lanes[j][lane] points at the lane's double of line First + j for the
// call's first sample, and each sample is one frame (two doubles) further.
template <int First, int Count, class Kernel>
void overSegments(StereoPair* buffer, LinePositions& pos, int samples, Kernel kernel) {
  for (int s = 0; s < samples;) {
    int end = samples;
    double* lanes[Count][2];
#pragma GCC unroll 4
    for (int j = 0; j < Count; ++j) {
      double* region = reinterpret_cast<double*>(buffer + kReverbRegionFrames * (First + j));
      for (int lane = 0; lane < 2; ++lane) {
        const int at = pos.at[First + j][lane];
        const int left = lineFrames[First + j][lane] - at;
        if (s + left < end) end = s + left;
        lanes[j][lane] = region + 2 * at + lane;
      }
    }
    kernel(lanes, s, end - s);
#pragma GCC unroll 4
    for (int j = 0; j < Count; ++j) {
      for (int lane = 0; lane < 2; ++lane) {
        int& at = pos.at[First + j][lane];
        at += end - s;
        if (at == lineFrames[First + j][lane]) at = 0;
      }
    }
    s = end;
  }
}

// A line's two lanes at byte offset `off` from their pointers.
inline StereoPair readLanes(double* const (&lanes)[2], intptr_t off) {
  return {_mm_loadh_pd(_mm_load_sd(byteOffset(lanes[0], off)), byteOffset(lanes[1], off))};
}

inline void writeLanes(double* const (&lanes)[2], intptr_t off, StereoPair value) {
  _mm_storel_pd(byteOffset(lanes[0], off), value.v);
  _mm_storeh_pd(byteOffset(lanes[1], off), value.v);
}

// Combs First..First+3 over the block: each adds its read to acc[s] (from
// zero for the first group), and feeds back through its tone low-pass.
template <int First>
void combGroup(StereoPair* buffer, StereoPair* w, LinePositions& pos, int samples, const StereoPair* u,
               const StereoPair* g, const StereoPair* d, StereoPair* acc) {
  constexpr int kGroup = 4;
  StereoPair tone[kGroup];
#pragma GCC unroll 4
  for (int j = 0; j < kGroup; ++j) tone[j] = w[kRevCombTone + First + j];
  overSegments<First, kGroup>(buffer, pos, samples, [&](double* const(&lanes)[kGroup][2], int s, int n) {
    // One byte offset walks the lines and the per-sample arrays alike.
    StereoPair* const sums = acc + s;
    const StereoPair *const feeds = u + s, *const gains = g + s, *const damps = d + s;
    const intptr_t end = static_cast<intptr_t>(n) * 16;
    for (intptr_t off = 0; off < end; off += 16) {
      StereoPair a = First == 0 ? zeroPair() : *byteOffset(sums, off);
      const StereoPair gi = *byteOffset(gains, off), ui = *byteOffset(feeds, off), di = *byteOffset(damps, off);
#pragma GCC unroll 4
      for (int j = 0; j < kGroup; ++j) {
        const StereoPair v = readLanes(lanes[j], off);
        a = a + v;
        const StereoPair f = v * gi + ui;
        tone[j] = (tone[j] - f) * di + f;
        writeLanes(lanes[j], off, tone[j]);
      }
      *byteOffset(sums, off) = a;
    }
  });
#pragma GCC unroll 4
  for (int j = 0; j < kGroup; ++j) w[kRevCombTone + First + j] = tone[j];
}

// The four all-passes in series over the block, sample after sample (the
// samples' chains are independent); `s` holds the combs' sums and gets the
// all-passes' outputs.
void allPassGroup(StereoPair* buffer, LinePositions& pos, int samples, StereoPair* s) {
  constexpr int kGroup = kReverbLines - kReverbCombs;
  const StereoPair gain = dspConst[kReverbAllpassGain];
  overSegments<kReverbCombs, kGroup>(buffer, pos, samples, [&](double* const(&lanes)[kGroup][2], int first, int n) {
    StereoPair* const values = s + first;
    const intptr_t end = static_cast<intptr_t>(n) * 16;
    for (intptr_t off = 0; off < end; off += 16) {
      StereoPair x = *byteOffset(values, off);
#pragma GCC unroll 4
      for (int j = 0; j < kGroup; ++j) {
        const StereoPair v = readLanes(lanes[j], off);
        const StereoPair wv = v * gain + x;
        x = v - wv * gain;
        writeLanes(lanes[j], off, wv);
      }
      *byteOffset(values, off) = x;
    }
  });
}

void blockReverb(NodeBlock& b) {
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  StereoPair* const buffer = static_cast<StereoPair*>(node->buffer);
  const int samples = b.samples;
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair half = dspConst[kHalf];

  // The feed, room gain and damping of every sample.
  StereoPair u[kControlPeriod], g[kControlPeriod], d[kControlPeriod];
  for (int s = 0; s < samples; ++s) {
    const StereoPair x = b.input(0, s);
    const StereoPair level = b.input(1, s);
    const StereoPair swapped = {_mm_shuffle_pd(x.v, x.v, 1)};
    u[s] = pairMax(level * level * level, zero) * (x + swapped);
    g[s] = pairMax(b.input(2, s), zero) * dspConst[kRoomScale] + dspConst[kRoomOffset];
    d[s] = clampPair(b.input(3, s), zero, one);
  }

  LinePositions pos;
  for (int k = 0; k < kReverbLines; ++k) {
    const FrameIndex at = frameIndex(w[kRevLinePos + k]);
    pos.at[k][0] = at.left;
    pos.at[k][1] = at.right;
  }
  StereoPair acc[kControlPeriod];
  combGroup<0>(buffer, w, pos, samples, u, g, d, acc);
  combGroup<4>(buffer, w, pos, samples, u, g, d, acc);
  allPassGroup(buffer, pos, samples, acc);
  for (int k = 0; k < kReverbLines; ++k)
    w[kRevLinePos + k] = {_mm_cvtepi32_pd(_mm_setr_epi32(pos.at[k][0], pos.at[k][1], 0, 0))};

  StereoPair hpIn = w[kRevHpIn];
  StereoPair hpOut = node->active;
  const StereoPair pole = dspConst[kReverbHighPassPole];
  for (int s = 0; s < samples; ++s) {
    hpOut = hpOut * pole + (acc[s] - hpIn);
    hpIn = acc[s];
    b.active[s] = hpOut;
    const StereoPair x = b.input(0, s);
    const StereoPair wd = clampPair(b.input(5, s), zero, one);
    const StereoPair crossed = {_mm_shuffle_pd(hpOut.v, hpOut.v, 1)};
    const StereoPair wet = (one - wd) * half * crossed + (wd + one) * half * hpOut;
    const StereoPair m = clampPair(b.input(4, s), zero, one);
    b.output[s] = (wet - x) * m + x;
  }
  w[kRevHpIn] = hpIn;
  node->active = hpOut;
  node->output = b.output[samples - 1];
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
    const FrameIndex frames = frameIndex(lineLengths[k]);
    lineFrames[k][0] = frames.left;
    lineFrames[k][1] = frames.right;
  }
  setProcess(t, kReverb, processReverb);
  // The reverb writes its active pair (the high-pass state) in every sample,
  // and a consumer may read it.
  setBlock(t, kReverb, blockReverb, true);
}

}  // namespace synth
