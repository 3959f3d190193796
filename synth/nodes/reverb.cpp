// Reverb (type 36). The twelve lines live in twelve 1,640-frame regions of the
// node's 314,880-byte buffer. Everything runs per sample, lines in order 0..11;
// each lane of a line keeps its frame as an integer, so no conversion is needed.
#include "synth/nodes/reverb.h"

#include <cmath>
#include <cstring>

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

static_assert(kReverbLines * kReverbRegionFrames * sizeof(StereoPair) == kPoolBytes,
              "the init buffer holds the twelve regions");

namespace {

// A line's read-and-write frame per lane and the frame count it wraps at
// (its length rounded up: a position p moves to p + 1, or to 0 where p + 1
// reaches the length). Kept as integers in the line's work pair.
struct LineState {
  int32_t pos[2];
  int32_t wrap[2];
};

LineState loadLine(const SynthNode* node, int k) {
  LineState s;
  std::memcpy(&s, &node->work[kRevLinePos + k], sizeof s);
  return s;
}

void storeLine(SynthNode* node, int k, const LineState& s) { std::memcpy(&node->work[kRevLinePos + k], &s, sizeof s); }

// On the first evaluation (wrap still 0) every line gets its frame counts.
void setWraps(SynthNode* node) {
  for (int k = 0; k < kReverbLines; ++k) {
    const StereoPair length = reverbLineLength(k);
    LineState s = loadLine(node, k);
    s.wrap[0] = static_cast<int32_t>(std::ceil(leftOf(length)));
    s.wrap[1] = static_cast<int32_t>(std::ceil(rightOf(length)));
    storeLine(node, k, s);
  }
}

// Reads line k at its frames, writes the value returned by `next` there and
// advances the frames.
template <typename Next>
void lineStep(SynthNode* node, int k, Next next) {
  double* frames = reinterpret_cast<double*>(static_cast<StereoPair*>(node->buffer) + kReverbRegionFrames * k);
  LineState s = loadLine(node, k);
  double* left = frames + 2 * s.pos[0];
  double* right = frames + 2 * s.pos[1] + 1;
  const StereoPair v = {_mm_loadh_pd(_mm_load_sd(left), right)};
  const StereoPair written = next(v);
  _mm_storel_pd(left, written.v);
  _mm_storeh_pd(right, written.v);
  for (int lane = 0; lane < 2; ++lane) s.pos[lane] = s.pos[lane] + 1 < s.wrap[lane] ? s.pos[lane] + 1 : 0;
  storeLine(node, k, s);
}

void processReverb(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& x = pull(node->inputs[0]);
  const StereoPair& inputLevel = pull(node->inputs[1]);
  const StereoPair& room = pull(node->inputs[2]);
  const StereoPair& dampingIn = pull(node->inputs[3]);
  const StereoPair& mixIn = pull(node->inputs[4]);
  const StereoPair& widthIn = pull(node->inputs[5]);
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair half = dspConst[kHalf];
  StereoPair* w = node->work;

  // Mono feed: the lane sum in both lanes.
  StereoPair swapped = {_mm_shuffle_pd(x.v, x.v, 1)};
  StereoPair u = pairMax(inputLevel * inputLevel * inputLevel, zero) * (x + swapped);
  StereoPair g = pairMax(room, zero) * dspConst[kRoomScale] + dspConst[kRoomOffset];
  StereoPair d = clampPair(dampingIn, zero, one);

  if (loadLine(node, 0).wrap[0] == 0) setWraps(node);
  StereoPair acc = zero;
  for (int k = 0; k < kReverbCombs; ++k) {
    lineStep(node, k, [&](StereoPair v) {
      acc = acc + v;
      StereoPair f = v * g + u;
      StereoPair& tone = w[kRevCombTone + k];
      tone = (tone - f) * d + f;
      return tone;
    });
  }
  StereoPair s = acc;
  const StereoPair c = dspConst[kReverbAllpassGain];
  for (int k = kReverbCombs; k < kReverbLines; ++k) {
    lineStep(node, k, [&](StereoPair v) {
      StereoPair wv = v * c + s;
      s = v - wv * c;
      return wv;
    });
  }

  StereoPair& hpIn = w[kRevHpIn];
  StereoPair& hpOut = node->active;
  hpOut = hpOut * dspConst[kReverbHighPassPole] + (s - hpIn);
  hpIn = s;

  StereoPair wd = clampPair(widthIn, zero, one);
  StereoPair crossed = {_mm_shuffle_pd(hpOut.v, hpOut.v, 1)};
  StereoPair wet = (one - wd) * half * crossed + (wd + one) * half * hpOut;
  StereoPair m = clampPair(mixIn, zero, one);
  node->output = (wet - x) * m + x;
}

}  // namespace

StereoPair reverbLineLength(int k) {
  // Stored lengths 42..53 run from 225 up to 1617; line 0 is the longest.
  StereoPair base = dspConst[kReverbLength11 - k];
  StereoPair spread = (k & 1) ? pairOf(kReverbSpread, 0) : pairOf(0, kReverbSpread);
  return base + spread;
}

void registerReverbNodes(NodeTypeTables& t) { setProcess(t, kReverb, processReverb); }

}  // namespace synth
