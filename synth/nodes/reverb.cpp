// Reverb (type 36). The twelve lines live in twelve 1,640-frame regions of the
// node's 314,880-byte buffer. The per-sample routine runs the lines in order
// 0..11; the block routine runs them line by line over the block.
#include "synth/nodes/reverb.h"

#include <cstdint>

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/frame_buffer.h"

namespace synth {

// Turns the input into a reverb tail one sample at a time: the summed lanes feed the combs side by
// side, their total runs through the all-passes one after another, and the result is high-passed,
// set in width and blended with the dry signal. The delayed frames stay in the node's buffer, the
// positions and filter memories in its work pairs and active. The memo test at the top keeps a
// second read in the same sample from moving the lines twice.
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

// A frame of a line whose lanes lie at `left` and `right`.
inline StereoPair readLanes(const double* left, const double* right) {
  return {_mm_loadh_pd(_mm_load_sd(left), right)};
}

inline void writeLanes(double* left, double* right, StereoPair value) {
  _mm_storel_pd(left, value.v);
  _mm_storeh_pd(right, value.v);
}

// Combs First..First+3 over the block: each adds its read to acc[s] (from
// zero for the first group), and feeds back through its tone low-pass.
template <int First>
void combGroup(StereoPair* buffer, StereoPair* w, LinePositions& pos, int samples, const StereoPair* u,
               const StereoPair* g, const StereoPair* d, StereoPair* acc) {
  // Four: eight chains side by side measured no faster, the pointers no
  // longer fitting in registers.
  constexpr int kGroup = 4;
  StereoPair tone[kGroup];
#pragma GCC unroll 4
  for (int j = 0; j < kGroup; ++j) tone[j] = w[kRevCombTone + First + j];
  overSegments<First, kGroup>(buffer, pos, samples, [&](double* const(&lanes)[kGroup][2], int s, int n) {
    double* l[kGroup];
    double* r[kGroup];
    StereoPair t[kGroup];
#pragma GCC unroll 4
    for (int j = 0; j < kGroup; ++j) {
      l[j] = lanes[j][0];
      r[j] = lanes[j][1];
      t[j] = tone[j];
    }
    for (int i = s; i < s + n; ++i) {
      StereoPair a = First == 0 ? zeroPair() : acc[i];
      const StereoPair gi = g[i], ui = u[i], di = d[i];
#pragma GCC unroll 4
      for (int j = 0; j < kGroup; ++j) {
        const StereoPair v = readLanes(l[j], r[j]);
        a = a + v;
        const StereoPair f = v * gi + ui;
        t[j] = (t[j] - f) * di + f;
        writeLanes(l[j], r[j], t[j]);
        l[j] += 2;
        r[j] += 2;
      }
      acc[i] = a;
    }
#pragma GCC unroll 4
    for (int j = 0; j < kGroup; ++j) tone[j] = t[j];
  });
#pragma GCC unroll 4
  for (int j = 0; j < kGroup; ++j) w[kRevCombTone + First + j] = tone[j];
}

// The inputs of a block as locals: stores of pairs may alias anything, so
// the routine reads the block's pointers and masks once.
struct ReverbInputs {
  const StereoPair* at[6];
  uint32_t mask[6];
  bool held;  // inputs 1..5 hold for the whole block
  StereoPair value(int k, int s) const { return at[k][static_cast<uint32_t>(s) & mask[k]]; }
};

ReverbInputs reverbInputs(const NodeBlock& b) {
  ReverbInputs in;
  in.held = true;
  for (int k = 0; k < 6; ++k) {
    in.at[k] = b.in[k].output;
    in.mask[k] = b.in[k].outMask;
    if (k > 0 && in.mask[k] != 0) in.held = false;
  }
  return in;
}

// The feed, room gain and damping of every sample; where the controls hold,
// the gain, the damping and the feed's level factor are computed once.
void reverbFeeds(const ReverbInputs& in, int samples, StereoPair* u, StereoPair* g, StereoPair* d) {
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair scale = dspConst[kRoomScale], offset = dspConst[kRoomOffset];
  auto feed = [&](StereoPair x, StereoPair level) {
    const StereoPair swapped = {_mm_shuffle_pd(x.v, x.v, 1)};
    return level * (x + swapped);
  };
  if (in.held) {
    const StereoPair level = in.value(1, 0);
    const StereoPair gain = pairMax(level * level * level, zero);
    const StereoPair room = pairMax(in.value(2, 0), zero) * scale + offset;
    const StereoPair damping = clampPair(in.value(3, 0), zero, one);
    for (int s = 0; s < samples; ++s) {
      u[s] = feed(in.value(0, s), gain);
      g[s] = room;
      d[s] = damping;
    }
    return;
  }
  for (int s = 0; s < samples; ++s) {
    const StereoPair level = in.value(1, s);
    u[s] = feed(in.value(0, s), pairMax(level * level * level, zero));
    g[s] = pairMax(in.value(2, s), zero) * scale + offset;
    d[s] = clampPair(in.value(3, s), zero, one);
  }
}

// The high-pass, the width and the mix, sample after sample. Where the
// controls hold, the width's two factors and the mix come from the first
// sample.
template <bool kHeld>
struct OutputStage {
  NodeBlock& b;
  const ReverbInputs& in;
  StereoPair hpIn, hpOut, crossFactor, directFactor, mix;

  OutputStage(NodeBlock& block, const ReverbInputs& inputs) : b(block), in(inputs) {
    hpIn = b.node->work[kRevHpIn];
    hpOut = b.node->active;
    controls(0);
  }
  void controls(int i) {
    const StereoPair zero = zeroPair(), one = dspConst[kOne], half = dspConst[kHalf];
    const StereoPair wd = clampPair(in.value(5, i), zero, one);
    crossFactor = (one - wd) * half;
    directFactor = (wd + one) * half;
    mix = clampPair(in.value(4, i), zero, one);
  }
  // Sample i, whose all-passes gave s.
  void step(int i, StereoPair s) {
    hpOut = hpOut * dspConst[kReverbHighPassPole] + (s - hpIn);
    hpIn = s;
    b.active[i] = hpOut;
    if (!kHeld) controls(i);
    const StereoPair x = in.value(0, i);
    const StereoPair crossed = {_mm_shuffle_pd(hpOut.v, hpOut.v, 1)};
    const StereoPair wet = crossFactor * crossed + directFactor * hpOut;
    b.output[i] = (wet - x) * mix + x;
  }
  void finish() {
    b.node->work[kRevHpIn] = hpIn;
    b.node->active = hpOut;
  }
};

// The four all-passes in series, each over the block (within a line the
// samples do not depend on one another); `s` holds the combs' sums. The last
// one hands each sample on to the output stage, whose high-pass chain then
// runs beside the all-pass work.
template <class Stage>
void allPassesAndOutput(StereoPair* buffer, LinePositions& pos, int samples, StereoPair* s, Stage& stage) {
  const StereoPair gain = dspConst[kReverbAllpassGain];
  auto allPass = [&](double* const(&lanes)[1][2], int first, int n, auto then) {
    double *l = lanes[0][0], *r = lanes[0][1];
    for (int i = first; i < first + n; ++i) {
      const StereoPair v = readLanes(l, r);
      const StereoPair wv = v * gain + s[i];
      then(i, v - wv * gain);
      writeLanes(l, r, wv);
      l += 2;
      r += 2;
    }
  };
  auto inner = [&](double* const(&lanes)[1][2], int first, int n) {
    allPass(lanes, first, n, [&](int i, StereoPair x) { s[i] = x; });
  };
  overSegments<8, 1>(buffer, pos, samples, inner);
  overSegments<9, 1>(buffer, pos, samples, inner);
  overSegments<10, 1>(buffer, pos, samples, inner);
  overSegments<11, 1>(buffer, pos, samples, [&](double* const(&lanes)[1][2], int first, int n) {
    allPass(lanes, first, n, [&](int i, StereoPair x) { stage.step(i, x); });
  });
  stage.finish();
}

void blockReverb(NodeBlock& b) {
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  StereoPair* const buffer = static_cast<StereoPair*>(node->buffer);
  const int samples = b.samples;
  const ReverbInputs in = reverbInputs(b);

  StereoPair u[kControlPeriod], g[kControlPeriod], d[kControlPeriod];
  reverbFeeds(in, samples, u, g, d);

  LinePositions pos;
  for (int k = 0; k < kReverbLines; ++k) {
    const FrameIndex at = frameIndex(w[kRevLinePos + k]);
    pos.at[k][0] = at.left;
    pos.at[k][1] = at.right;
  }
  StereoPair acc[kControlPeriod];
  combGroup<0>(buffer, w, pos, samples, u, g, d, acc);
  combGroup<4>(buffer, w, pos, samples, u, g, d, acc);
  if (in.held) {
    OutputStage<true> stage(b, in);
    allPassesAndOutput(buffer, pos, samples, acc, stage);
  } else {
    OutputStage<false> stage(b, in);
    allPassesAndOutput(buffer, pos, samples, acc, stage);
  }
  for (int k = 0; k < kReverbLines; ++k)
    w[kRevLinePos + k] = {_mm_cvtepi32_pd(_mm_setr_epi32(pos.at[k][0], pos.at[k][1], 0, 0))};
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
