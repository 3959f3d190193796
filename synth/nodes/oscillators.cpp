// Lfo (type 6) and Oscillator (type 7): phase accumulators read through one
// waveform routine with ten shapes. Render thread only; pitch and rate
// conversions run on control ticks, the per-sample path is lane-wise selects.
#include "synth/nodes/oscillators.h"

#include <immintrin.h>

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/block_lanes.h"

namespace synth {

static_assert(kOscInitDone >= kOscSlots + kPhaseSlotCount * kPhaseSlotPairs && kOscInitDone < kWorkPairs);

namespace {

// What a shape needs besides the phase: from the step e alone (the pulse
// edge slope) and from e with the width. A block whose step and width keep
// their bits from sample to sample computes them once per unison voice.
struct WaveParams {
  StereoPair g;           // width limited to [e, 1 - e]
  StereoPair oneMinusG;   // 1 - g, the triangle's falling denominator
  StereoPair pulseShift;  // 1 - 2g, which gives the pulse a mean of zero
  StereoPair sawRising;   // lane mask: g >= 1/2
  StereoPair twoH;        // 2 / e: pulse edges last one step
  StereoPair burst;       // sine burst length, e to 1
  bool wholeBurst;        // a burst of 1.0 in both lanes leaves t undivided
};

constexpr int kNoShape = -1;  // shapes 7 and 10..255: no waveform
constexpr bool isPulse(int shape) { return shape == 4 || shape == 6; }
constexpr bool isTriangle(int shape) { return shape == 3 || shape == 5 || shape == 9; }

template <int kShape>
inline void setStepParams(WaveParams& p, StereoPair e) {
  if constexpr (isPulse(kShape)) {
    // The division is costly per sample; only the pulse shapes need it.
    StereoPair h = dspConst[kOne] / e;
    p.twoH = h + h;
  }
}

template <int kShape>
inline void setWidthParams(WaveParams& p, StereoPair e, StereoPair width) {
  const StereoPair one = dspConst[kOne];
  if constexpr (kShape == 0) {
    p.burst = pairMax(e, pairMin(one, width));
    p.wholeBurst = _mm_movemask_pd(cmpEq(p.burst, one).v) == 3;
  } else if constexpr (kShape != kNoShape) {
    p.g = pairMax(e, pairMin(one - e, width));
    if constexpr (kShape == 1) p.sawRising = cmpLe(dspConst[kHalf], p.g);
    if constexpr (isTriangle(kShape)) p.oneMinusG = one - p.g;
    if constexpr (isPulse(kShape)) p.pulseShift = one - dspConst[kTwo] * p.g;
  }
}

// Triangle from -1 at v = 0 up to +1 at v = g and back to -1 at v = 1.
StereoPair tri(StereoPair v, const WaveParams& p) {
  const StereoPair one = dspConst[kOne];
  // One division with the operands chosen per lane: the same quotient as
  // dividing both ways and choosing afterwards.
  const StereoPair fallingLane = cmpLt(p.g, v);
  StereoPair q = select(fallingLane, one - v, v) / select(fallingLane, p.oneMinusG, p.g);
  return dspConst[kTwo] * q - one;
}

// Band-limited-edge pulse, shifted by 1 - 2g so that its mean is zero.
StereoPair pulse(StereoPair v, const WaveParams& p) {
  const StereoPair one = dspConst[kOne];
  const StereoPair minusOne = dspConst[kMinusOne];
  StereoPair fall = pairMax(p.twoH * (p.g - v) + one, minusOne);
  StereoPair rise = pairMin(p.twoH * v - one, one);
  return p.pulseShift + select(cmpLt(p.g, v), fall, rise);
}

StereoPair wrap(StereoPair x) { return x - pairFloor(x); }

// Shape 8: raised-cosine glide between random values drawn at cycle starts.
StereoPair smoothRandom(StereoPair* slot, StereoPair cycleStart, StereoPair t, StereoPair width) {
  StereoPair& holdFrom = slot[kSlotHoldFrom];
  StereoPair& holdTo = slot[kSlotHoldTo];
  holdFrom = select(cycleStart, holdTo, holdFrom);
  if (!isZero(cycleStart)) holdTo = select(cycleStart, noise(), holdTo);
  StereoPair c = fastSin(dspConst[kPi] * t + dspConst[kHalfPi]);
  StereoPair glide = holdFrom + (holdTo - holdFrom) * (dspConst[kOne] - c) * dspConst[kHalf];
  return select(cmpLt(t, width), glide, holdTo);
}

StereoPair chirpPhase(StereoPair t) {
  StereoPair m = select(cmpLt(dspConst[kThreeQuarters], t), dspConst[kEight],
                        select(cmpLt(dspConst[kHalf], t), dspConst[kFour], dspConst[kTwo]));
  return wrap(m * t);
}

// The value of a shape other than smooth random (8) at wrapped phase t.
template <int kShape>
inline StereoPair shapeValue(StereoPair t, StereoPair offset, const WaveParams& p) {
  const StereoPair one = dspConst[kOne];
  if constexpr (kShape == 0) {  // sine burst over the first w' of the cycle
    // A whole-cycle burst divides by exactly 1.0, which leaves t as it is.
    StereoPair u = p.wholeBurst ? t : t / p.burst;
    StereoPair s = fastSin(u * dspConst[kTwoPi]);
    return pairAnd(cmpLt(t, p.burst), s);
  } else if constexpr (kShape == 1) {  // saw, falling when the width is below one half
    StereoPair d = dspConst[kTwo] * t - one;
    return select(p.sawRising, d, pairNeg(d));
  } else if constexpr (kShape == 2) {
    return select(cmpLt(t, p.g), one, dspConst[kMinusOne]);
  } else if constexpr (kShape == 3) {
    return tri(t, p);
  } else if constexpr (kShape == 4) {
    return pulse(t, p);
  } else if constexpr (kShape == 5) {
    return tri(t, p) + tri(wrap(t - offset), p);
  } else if constexpr (kShape == 6) {
    return pulse(t, p) + pulse(wrap(t - offset), p);
  } else if constexpr (kShape == 9) {
    return tri(chirpPhase(t), p);
  } else {
    static_assert(kShape == kNoShape);
    return zeroPair();
  }
}

// The shape at phase t with step e and this sample's width.
template <int kShape>
inline StereoPair shapeValue(StereoPair t, StereoPair e, StereoPair offset, StereoPair width) {
  WaveParams p;
  setStepParams<kShape>(p, e);
  setWidthParams<kShape>(p, e, width);
  return shapeValue<kShape>(t, offset, p);
}

// Which of a block's shape parameters keep their bits through it: none, the
// step (a held fm input), or the step and the width (held fm and width).
enum class Held { kNothing, kStep, kStepAndWidth };

// Where a unison voice's values go: stored (the Lfo's single voice), or
// summed over the voices from zero in voice order (the Oscillator).
enum class Into { kStore, kFirstOfSum, kAddToSum };

// The inputs the voices read per sample: the extra step (kOscFm), offset and width.
struct VoiceInputs {
  const StereoPair* fmHalf;
  const StereoPair* offsets;
  const StereoPair* widths;
  bool wide;  // the processor has AVX and the routine may use it
};

// ---- The shapes two samples at a time (processors with AVX) ----
// A 256-bit register holds samples s and s + 1. Every lane sees the double
// operations of wrap, fastSin and the shapes on the same operands, under
// the same rounding mode, without fused multiply-adds. Where one of the two
// samples needs fastSin's turn reduction both get it; for x in [0, 6) it
// gives x back bit for bit. The phases still advance one sample after the
// other, as the per-sample path adds them.

[[gnu::target("avx")]] inline __m256d wide(StereoPair p) { return _mm256_set_m128d(p.v, p.v); }
[[gnu::target("avx")]] inline __m256d wideAt(const StereoPair* p) {
  return _mm256_loadu_pd(reinterpret_cast<const double*>(p));
}
[[gnu::target("avx")]] inline void putWide(StereoPair* p, __m256d v) {
  _mm256_storeu_pd(reinterpret_cast<double*>(p), v);
}
[[gnu::target("avx")]] inline __m256d selectWide(__m256d mask, __m256d a, __m256d b) {
  return _mm256_or_pd(_mm256_and_pd(mask, a), _mm256_andnot_pd(mask, b));
}
[[gnu::target("avx")]] inline __m256d absWide(__m256d a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }

// pairFloor on four lanes.
[[gnu::target("avx")]] inline __m256d floorWide(__m256d x) {
  const __m256d t = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(x));
  return _mm256_sub_pd(t, _mm256_and_pd(_mm256_cmp_pd(t, x, _CMP_GT_OS), wide(dspConst[kOne])));
}

// fastSin on four lanes.
[[gnu::target("avx")]] inline __m256d sinWide(__m256d x) {
  const __m256d twoPi = wide(dspConst[kTwoPi]);
  __m256d t = x;
  const __m256d firstTurn = _mm256_and_pd(_mm256_cmp_pd(_mm256_setzero_pd(), x, _CMP_LE_OS),
                                          _mm256_cmp_pd(x, _mm256_set1_pd(6.0), _CMP_LT_OS));
  if (_mm256_movemask_pd(firstTurn) != 15) {
    t = _mm256_sub_pd(x, _mm256_mul_pd(floorWide(_mm256_div_pd(x, twoPi)), twoPi));
  }
  t = selectWide(_mm256_cmp_pd(wide(dspConst[kPi]), t, _CMP_LT_OS), _mm256_sub_pd(t, twoPi), t);
  const __m256d y = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(t, wide(dspConst[kMinusFourOverPiSquared])), absWide(t)),
                                  _mm256_mul_pd(t, wide(dspConst[kFourOverPi])));
  return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(y, absWide(y)), y), wide(dspConst[kSinCorrection])),
                       y);
}

[[gnu::target("avx")]] inline __m256d wrapWide(__m256d x) { return _mm256_sub_pd(x, floorWide(x)); }
[[gnu::target("avx")]] inline __m256d lessWide(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OS); }

// tri on four lanes.
[[gnu::target("avx")]] inline __m256d triWide(__m256d v, const WaveParams& p) {
  const __m256d one = wide(dspConst[kOne]), g = wide(p.g);
  const __m256d fallingLane = lessWide(g, v);
  const __m256d q =
      _mm256_div_pd(selectWide(fallingLane, _mm256_sub_pd(one, v), v), selectWide(fallingLane, wide(p.oneMinusG), g));
  return _mm256_sub_pd(_mm256_mul_pd(wide(dspConst[kTwo]), q), one);
}

// pulse on four lanes.
[[gnu::target("avx")]] inline __m256d pulseWide(__m256d v, const WaveParams& p) {
  const __m256d one = wide(dspConst[kOne]), g = wide(p.g), twoH = wide(p.twoH);
  const __m256d fall =
      _mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(twoH, _mm256_sub_pd(g, v)), one), wide(dspConst[kMinusOne]));
  const __m256d rise = _mm256_min_pd(_mm256_sub_pd(_mm256_mul_pd(twoH, v), one), one);
  return _mm256_add_pd(wide(p.pulseShift), selectWide(lessWide(g, v), fall, rise));
}

// shapeValue on four lanes, for the shapes with a waveform.
template <int kShape>
[[gnu::target("avx")]] inline __m256d shapeWide(__m256d t, __m256d offset, const WaveParams& p) {
  const __m256d one = wide(dspConst[kOne]);
  if constexpr (kShape == 0) {
    const __m256d burst = wide(p.burst);
    // A whole-cycle burst divides by exactly 1.0, which leaves t as it is.
    const __m256d u = p.wholeBurst ? t : _mm256_div_pd(t, burst);
    return _mm256_and_pd(lessWide(t, burst), sinWide(_mm256_mul_pd(u, wide(dspConst[kTwoPi]))));
  } else if constexpr (kShape == 1) {
    const __m256d d = _mm256_sub_pd(_mm256_mul_pd(wide(dspConst[kTwo]), t), one);
    return selectWide(wide(p.sawRising), d, _mm256_xor_pd(_mm256_set1_pd(-0.0), d));
  } else if constexpr (kShape == 2) {
    return selectWide(lessWide(t, wide(p.g)), one, wide(dspConst[kMinusOne]));
  } else if constexpr (kShape == 3) {
    return triWide(t, p);
  } else if constexpr (kShape == 4) {
    return pulseWide(t, p);
  } else if constexpr (kShape == 5) {
    return _mm256_add_pd(triWide(t, p), triWide(wrapWide(_mm256_sub_pd(t, offset)), p));
  } else if constexpr (kShape == 6) {
    return _mm256_add_pd(pulseWide(t, p), pulseWide(wrapWide(_mm256_sub_pd(t, offset)), p));
  } else {
    static_assert(kShape == 9);
    const __m256d m =
        selectWide(lessWide(wide(dspConst[kThreeQuarters]), t), wide(dspConst[kEight]),
                   selectWide(lessWide(wide(dspConst[kHalf]), t), wide(dspConst[kFour]), wide(dspConst[kTwo])));
    return triWide(wrapWide(_mm256_mul_pd(m, t)), p);
  }
}

constexpr bool hasWideShape(int shape) { return shape >= 0 && shape <= 9 && shape != 7 && shape != 8; }

// voiceOverBlock for a shape with a held step and width over a whole
// control period, two samples at a time.
template <int kShape, Into kInto, bool kCycles>
[[gnu::target("avx")]] void voiceOverBlockWide(StereoPair* slot, StereoPair step, const WaveParams& p,
                                               const StereoPair* offsets, StereoPair* out, StereoPair* actives) {
  constexpr int kSamples = static_cast<int>(kControlPeriod);
  static_assert(kSamples % 2 == 0);
  alignas(32) StereoPair phases[kSamples];
  StereoPair phase = slot[kSlotPhase];
  for (int s = 0; s < kSamples; ++s) {
    phases[s] = phase;
    phase += step;
  }
  alignas(32) StereoPair ts[kSamples + 1];  // ts[s + 1] is sample s's wrapped phase
  ts[0] = slot[kSlotLastT];
  for (int s = 0; s < kSamples; s += 2) {
    const __m256d offset = wideAt(&offsets[s]);
    const __m256d t = wrapWide(_mm256_add_pd(offset, wideAt(&phases[s])));
    putWide(&ts[s + 1], t);
    const __m256d v = shapeWide<kShape>(t, offset, p);
    if constexpr (kInto == Into::kStore) {
      putWide(&out[s], v);
    } else if constexpr (kInto == Into::kFirstOfSum) {
      putWide(&out[s], _mm256_add_pd(_mm256_setzero_pd(), v));
    } else {
      putWide(&out[s], _mm256_add_pd(wideAt(&out[s]), v));
    }
  }
  if constexpr (kCycles) {
    for (int s = 0; s < kSamples; s += 2) putWide(&actives[s], lessWide(wideAt(&ts[s + 1]), wideAt(&ts[s])));
  }
  slot[kSlotPhase] = phase;
  slot[kSlotLastT] = ts[kSamples];
}

// One unison voice over the block: the phase work of renderWaveform per
// sample, its values into out[s], and with kCycles its cycle starts to
// actives[s] (the last voice's are the node's, as on the per-sample path).
template <int kShape, Held kHeld, Into kInto, bool kCycles>
void voiceOverBlock(StereoPair* slot, StereoPair increment, int samples, const VoiceInputs& in, StereoPair* out,
                    StereoPair* actives) {
  StereoPair phase = slot[kSlotPhase];
  StereoPair lastT = slot[kSlotLastT];
  const StereoPair heldStep = in.fmHalf[0] + increment;
  if constexpr (hasWideShape(kShape) && kHeld == Held::kStepAndWidth) {
    if (in.wide && samples == static_cast<int>(kControlPeriod)) {
      WaveParams p;  // the shape reads only the fields set for it
      setStepParams<kShape>(p, heldStep);
      setWidthParams<kShape>(p, heldStep, in.widths[0]);
      voiceOverBlockWide<kShape, kInto, kCycles>(slot, heldStep, p, in.offsets, out, actives);
      return;
    }
  }
  WaveParams held{};
  if constexpr (kHeld != Held::kNothing) setStepParams<kShape>(held, heldStep);
  if constexpr (kHeld == Held::kStepAndWidth) setWidthParams<kShape>(held, heldStep, in.widths[0]);
  for (int s = 0; s < samples; ++s) {
    const StereoPair offset = in.offsets[s];
    const StereoPair t = wrap(offset + phase);
    if constexpr (kCycles) actives[s] = cmpLt(t, lastT);
    lastT = t;
    const StereoPair e = kHeld == Held::kNothing ? in.fmHalf[s] + increment : heldStep;
    phase += e;
    WaveParams p = held;
    if constexpr (kHeld == Held::kNothing) setStepParams<kShape>(p, e);
    if constexpr (kHeld != Held::kStepAndWidth) setWidthParams<kShape>(p, e, in.widths[s]);
    const StereoPair v = shapeValue<kShape>(t, offset, p);
    if constexpr (kInto == Into::kStore) {
      out[s] = v;
    } else if constexpr (kInto == Into::kFirstOfSum) {
      out[s] = zeroPair() + v;
    } else {
      out[s] += v;
    }
  }
  slot[kSlotPhase] = phase;
  slot[kSlotLastT] = lastT;
}

// Unison voices 0 to extraVoices of a block, one voice after the other,
// into sums[s]; fmHalf[s] is the sample's extra step (fmHalf[0] when held).
template <int kShape, Held kHeld, bool kSum>
void blockVoices(NodeBlock& b, bool wide, int extraVoices, const StereoPair* fmHalf, StereoPair* sums,
                 StereoPair* actives) {
  SynthNode* node = b.node;
  StereoPair increment = node->work[kOscIncrement];
  const int samples = b.samples;
  StereoPair offsetRoom[kControlPeriod], widthRoom[kControlPeriod];
  VoiceInputs in;
  in.fmHalf = fmHalf;
  in.offsets = perSample(b.in[1], samples, offsetRoom);
  in.widths = kHeld == Held::kStepAndWidth ? b.in[2].output : perSample(b.in[2], samples, widthRoom);
  in.wide = wide;
  StereoPair* slot = phaseSlot(node, 0);
  if constexpr (!kSum) {
    voiceOverBlock<kShape, kHeld, Into::kStore, true>(slot, increment, samples, in, sums, actives);
  } else if (extraVoices == 0) {
    voiceOverBlock<kShape, kHeld, Into::kFirstOfSum, true>(slot, increment, samples, in, sums, actives);
  } else {
    voiceOverBlock<kShape, kHeld, Into::kFirstOfSum, false>(slot, increment, samples, in, sums, actives);
    for (int i = 1; i <= extraVoices; ++i) {
      increment *= dspConst[kDetuneFactor];
      slot = phaseSlot(node, i);
      if (i < extraVoices) {
        voiceOverBlock<kShape, kHeld, Into::kAddToSum, false>(slot, increment, samples, in, sums, actives);
      } else {
        voiceOverBlock<kShape, kHeld, Into::kAddToSum, true>(slot, increment, samples, in, sums, actives);
      }
    }
  }
}

template <int kShape, bool kSum>
void blockVoicesHeld(NodeBlock& b, Held held, bool wide, int extraVoices, const StereoPair* fmHalf, StereoPair* sums,
                     StereoPair* actives) {
  switch (held) {
    case Held::kNothing:
      blockVoices<kShape, Held::kNothing, kSum>(b, wide, extraVoices, fmHalf, sums, actives);
      break;
    case Held::kStep:
      blockVoices<kShape, Held::kStep, kSum>(b, wide, extraVoices, fmHalf, sums, actives);
      break;
    case Held::kStepAndWidth:
      blockVoices<kShape, Held::kStepAndWidth, kSum>(b, wide, extraVoices, fmHalf, sums, actives);
      break;
  }
}

// False for the smooth-random shape, whose noise must be drawn sample after
// sample; the caller runs it through renderWaveform.
template <bool kSum>
bool blockShape(uint16_t flags, NodeBlock& b, Held held, bool wide, int extraVoices, const StereoPair* fmHalf,
                StereoPair* sums, StereoPair* actives) {
  switch (flags & kShapeMask) {
    case 0:
      blockVoicesHeld<0, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    case 1:
      blockVoicesHeld<1, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    case 2:
      blockVoicesHeld<2, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    case 3:
      blockVoicesHeld<3, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    case 4:
      blockVoicesHeld<4, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    case 5:
      blockVoicesHeld<5, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    case 6:
      blockVoicesHeld<6, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    case kSmoothRandomShape:
      return false;
    case 9:
      blockVoicesHeld<9, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
    default:
      blockVoicesHeld<kNoShape, kSum>(b, held, wide, extraVoices, fmHalf, sums, actives);
      return true;
  }
}

// The Lfo's step never changes within a block; the Oscillator's does with fm.
Held heldParams(const NodeBlock& b, bool stepHeld) {
  if (!stepHeld) return Held::kNothing;
  return b.in[2].outMask == 0 ? Held::kStepAndWidth : Held::kStep;
}

void lfoControl(SynthNode* node, uint16_t flags, const StereoPair& rate) {
  StereoPair* w = node->work;
  if (flags & kTempoSync) {
    // 2,646,000 = 60 s x 44,100 samples: rate 0.5 is one cycle per beat.
    w[kOscIncrement] =
        pitchRatio(rate - dspConst[kHalf]) * tempoPair / (dspConst[kSecondsPerMinute] * dspConst[kSamplesPerSecond]);
  } else {
    StereoPair m = pairMax(rate, zeroPair());
    w[kOscIncrement] = m * m * m * m * m * dspConst[kOneThousandth];
  }
  if (isZero(w[kOscInitDone])) {
    w[kOscInitDone] = dspConst[kOne];
    phaseSlot(node, 0)[kSlotHoldTo] = noise();
  }
}

inline StereoPair lfoLevel(uint16_t flags, StereoPair value, const StereoPair& amplitude) {
  if (!(flags & kLfoBipolar)) {
    StereoPair shift = (flags & kLfoNegative) ? dspConst[kMinusOne] : dspConst[kOne];
    value = (value + shift) * dspConst[kHalf];
  }
  return amplitude * value;
}

// lfoLevel over a block's waveform values in b.output, in place.
void lfoLevels(NodeBlock& b, uint16_t flags) {
  withLanes<1>(b.in + 3, [&](auto amplitude) {
    if (flags & kLfoBipolar) {
      eachSample(b.samples, [&](int s) { b.output[s] = amplitude[s] * b.output[s]; });
    } else {
      const StereoPair shift = (flags & kLfoNegative) ? dspConst[kMinusOne] : dspConst[kOne];
      const StereoPair half = dspConst[kHalf];
      eachSample(b.samples, [&](int s) { b.output[s] = amplitude[s] * ((b.output[s] + shift) * half); });
    }
  });
}

void processLfo(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& rate = pull(node->inputs[0]);
  const StereoPair& offset = pull(node->inputs[1]);
  const StereoPair& width = pull(node->inputs[2]);
  const StereoPair& amplitude = pull(node->inputs[3]);
  const uint16_t flags = flagWord(node);
  if (isControlTick()) lfoControl(node, flags, rate);
  node->output = lfoLevel(flags, renderWaveform(node, flags, 0, offset, width), amplitude);
}

void oscillatorControl(SynthNode* node, uint16_t flags, const StereoPair& freq, const StereoPair& coarse,
                       const StereoPair& fine) {
  StereoPair* w = node->work;
  w[kOscIncrement] = (flags & kFollowPitch) ? freq * pitchRatio(fine * dspConst[kFineTuneScale] + coarse) : zeroPair();
  if (isZero(w[kOscInitDone])) {
    w[kOscInitDone] = dspConst[kOne];
    // Seven draws whatever the unison count, so later nodes see the same noise.
    if (flags & kRandomPhase) {
      for (int i = 0; i < kPhaseSlotCount; ++i) {
        StereoPair r = noise();
        phaseSlot(node, i)[kSlotHoldTo] = r;
        phaseSlot(node, i)[kSlotPhase] = pairAbs(r);
      }
    }
  }
}

// The unison field is checked at start-up; the bound only guards the work area.
int unisonVoices(uint16_t flags) {
  int extraVoices = fieldValue(flags, kUnisonField);
  if (extraVoices >= kPhaseSlotCount) extraVoices = kPhaseSlotCount - 1;
  return extraVoices;
}

inline StereoPair oscillatorSample(SynthNode* node, uint16_t flags, int extraVoices, StereoPair offset,
                                   StereoPair width, const StereoPair& amplitude) {
  StereoPair* w = node->work;
  const StereoPair increment = w[kOscIncrement];
  StereoPair sum = zeroPair();
  for (int i = 0; i <= extraVoices; ++i) sum += renderWaveform(node, flags, i, offset, width);
  w[kOscIncrement] = increment;
  return amplitude * sum;
}

void processOscillator(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& fm = pull(node->inputs[0]);
  const StereoPair& offset = pull(node->inputs[1]);
  const StereoPair& width = pull(node->inputs[2]);
  const StereoPair& coarse = pull(node->inputs[3]);
  const StereoPair& fine = pull(node->inputs[4]);
  const StereoPair& amplitude = pull(node->inputs[5]);
  const uint16_t flags = flagWord(node);
  node->work[kOscFm] = fm * dspConst[kHalf];
  if (isControlTick()) oscillatorControl(node, flags, currentVoice->param[kParamFreq], coarse, fine);
  node->output = oscillatorSample(node, flags, unisonVoices(flags), offset, width, amplitude);
}

template <bool kWide>
void blockLfo(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  if (isControlTick()) lfoControl(node, flags, b.input(0, 0));
  // The Lfo's step is held: the shape routines read fmHalf[0] only.
  const StereoPair fmHalf[1] = {node->work[kOscFm]};
  if (blockShape<false>(flags, b, heldParams(b, true), kWide, 0, fmHalf, b.output, b.active)) {
    lfoLevels(b, flags);
  } else {
    for (int s = 0; s < b.samples; ++s) {
      b.output[s] = lfoLevel(flags, renderWaveform(node, flags, 0, b.input(1, s), b.input(2, s)), b.input(3, s));
      b.active[s] = node->active;
    }
  }
  node->output = b.output[b.samples - 1];
  node->active = b.active[b.samples - 1];
}

template <bool kWide>
void blockOscillator(NodeBlock& b) {
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  const uint16_t flags = flagWord(node);
  const int extraVoices = unisonVoices(flags);
  // The control-tick work reads no fm, so it may run before the fm of sample 0 is stored.
  if (isControlTick()) oscillatorControl(node, flags, b.voiceParam(0, kParamFreq), b.input(3, 0), b.input(4, 0));
  // A held fm input gives one step for the block, in fmHalf[0].
  const uint32_t fmMask = b.in[0].outMask;
  StereoPair fmHalf[kControlPeriod];
  fmHalf[0] = b.input(0, 0) * dspConst[kHalf];
  if (fmMask != 0) {
    for (int s = 1; s < b.samples; ++s) fmHalf[s] = b.input(0, s) * dspConst[kHalf];
  }
  if (blockShape<true>(flags, b, heldParams(b, fmMask == 0), kWide, extraVoices, fmHalf, b.output, b.active)) {
    w[kOscFm] = fmHalf[static_cast<uint32_t>(b.samples - 1) & fmMask];
  } else {
    for (int s = 0; s < b.samples; ++s) {
      w[kOscFm] = fmHalf[static_cast<uint32_t>(s) & fmMask];
      const StereoPair increment = w[kOscIncrement];
      StereoPair sum = zeroPair();
      for (int i = 0; i <= extraVoices; ++i) sum += renderWaveform(node, flags, i, b.input(1, s), b.input(2, s));
      w[kOscIncrement] = increment;
      b.output[s] = sum;
      b.active[s] = node->active;
    }
  }
  withLanes<1>(b.in + 5, [&](auto amplitude) {
    eachSample(b.samples, [&](int s) { b.output[s] = amplitude[s] * b.output[s]; });
  });
  node->output = b.output[b.samples - 1];
  node->active = b.active[b.samples - 1];
}

}  // namespace

StereoPair renderWaveform(SynthNode* node, uint16_t flags, int voice, StereoPair offset, StereoPair width) {
  StereoPair* w = node->work;
  StereoPair* slot = phaseSlot(node, voice);
  if (voice > 0) w[kOscIncrement] *= dspConst[kDetuneFactor];

  const StereoPair t = wrap(offset + slot[kSlotPhase]);

  const StereoPair cycleStart = cmpLt(t, slot[kSlotLastT]);
  node->active = cycleStart;
  slot[kSlotLastT] = t;

  const StereoPair e = w[kOscFm] + w[kOscIncrement];
  slot[kSlotPhase] += e;

  switch (flags & kShapeMask) {
    case 0:
      return shapeValue<0>(t, e, offset, width);
    case 1:
      return shapeValue<1>(t, e, offset, width);
    case 2:
      return shapeValue<2>(t, e, offset, width);
    case 3:
      return shapeValue<3>(t, e, offset, width);
    case 4:
      return shapeValue<4>(t, e, offset, width);
    case 5:
      return shapeValue<5>(t, e, offset, width);
    case 6:
      return shapeValue<6>(t, e, offset, width);
    case kSmoothRandomShape:
      return smoothRandom(slot, cycleStart, t, width);
    case 9:
      return shapeValue<9>(t, e, offset, width);
    default:  // shapes 7 and 10..255 have no waveform
      return zeroPair();
  }
}

BlockRoutine oscillatorBlockRoutine(int type, bool wide) {
  if (type == kLfo) return wide ? blockLfo<true> : blockLfo<false>;
  return wide ? blockOscillator<true> : blockOscillator<false>;
}

void smoothRandomCycleStarts(const NodeBlock& b, uint8_t* starts) {
  const SynthNode* node = b.node;
  const StereoPair* w = node->work;
  const bool oscillator = node->type == kOscillator;
  const int extraVoices = oscillator ? unisonVoices(flagWord(node)) : 0;
  // renderWaveform's step, w[kOscFm] + w[kOscIncrement], with the fm the
  // Oscillator stores per sample and the detuned increment of each voice.
  const StereoPair fmHalf = oscillator ? b.input(0, 0) * dspConst[kHalf] : w[kOscFm];
  const StereoPair offset = b.input(1, 0);
  StereoPair increment = w[kOscIncrement];
  for (int s = 0; s < b.samples; ++s) starts[s] = 0;
  for (int i = 0; i <= extraVoices; ++i) {
    if (i > 0) increment *= dspConst[kDetuneFactor];
    const StereoPair* slot = &w[kOscSlots + kPhaseSlotPairs * i];
    StereoPair phase = slot[kSlotPhase];
    StereoPair lastT = slot[kSlotLastT];
    for (int s = 0; s < b.samples; ++s) {
      const StereoPair t = wrap(offset + phase);
      if (!isZero(cmpLt(t, lastT))) starts[s] = static_cast<uint8_t>(starts[s] | 1u << i);
      lastT = t;
      phase += fmHalf + increment;
    }
  }
}

void registerOscillatorNodes(NodeTypeTables& t) {
  setProcess(t, kLfo, processLfo);
  setProcess(t, kOscillator, processOscillator);
  const bool wide = __builtin_cpu_supports("avx");
  setBlock(t, kLfo, oscillatorBlockRoutine(kLfo, wide), true);
  setBlock(t, kOscillator, oscillatorBlockRoutine(kOscillator, wide), true);
}

}  // namespace synth
