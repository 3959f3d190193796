// Shared DSP math of the synthesizer: the 79 stored constants, the fast
// exponential, sine and logarithm, the shared noise generator, the tempo table
// and the knob mappings. No library exp/sin/log is used anywhere in synth/.
// Runs on the render thread under its numeric mode (round toward zero, FTZ/DAZ).
#pragma once

#include <cstdint>

#include "synth/dsp_constants.h"
#include "synth/stereo_pair.h"

namespace synth {

// dspConst[n] is the stored constant n (named in dsp_constants.h) in both
// lanes (kNoiseMultiplier: the integer 16007 in the low 32 bits of each lane).
// Filled by expandDspConstants().
extern StereoPair dspConst[kDspConstantCount];
// The stored doubles as written in the table (entry 0 is unused here).
extern const double kDspConstantValues[kDspConstantCount];

// Expands the table into pairs and resets noiseState to its seeds (1, 31337).
void expandDspConstants();

// Lane A (seed 1) feeds the right output, lane B (seed 31337) the left.
struct NoiseState {
  int32_t laneA;
  int32_t laneB;
};
extern NoiseState noiseState;

// Durations in beats, single precision, indexed 0..32 by tempoTime.
extern const float kTempoTable[33];

// The fast routines are inline: they run per sample in many node types.
// Two int32 lanes (dwords 0 and 1) to doubles.
inline StereoPair int32LanesToPair(__m128i lanes) { return {_mm_cvtepi32_pd(lanes)}; }

// Rounds each lane down to an integer (|x| below 2^31).
inline StereoPair pairFloor(StereoPair x) {
  StereoPair t = int32LanesToPair(_mm_cvttpd_epi32(x.v));
  return t - pairAnd(cmpGt(t, x), dspConst[kOne]);
}

// 2^x per lane: truncating integer part n (not floor), 6th-order polynomial on
// f = x - n. fastExp2(0) = 0.9999999999708962. n < -1022 gives 0, n > 1023 +inf.
inline StereoPair fastExp2(StereoPair x) {
  __m128i n = _mm_cvttpd_epi32(x.v);
  StereoPair f = x - int32LanesToPair(n);
  StereoPair p = dspConst[kExp2F6] * f + dspConst[kExp2F5];
  p = p * f + dspConst[kExp2F4];
  p = p * f + dspConst[kExp2F3];
  p = p * f + dspConst[kExp2F2];
  p = p * f + dspConst[kExp2F1];
  p = p * f + dspConst[kExp2F0];
  // 2^n built in the exponent field; a field below 1 (n < -1022) gives 0.0,
  // above 2046 gives +inf, instead of a shifted-in garbage pattern. The upper
  // test is on x itself: from 2^31 on the conversion yields INT_MIN, and just
  // below it n + 1023 wraps negative, both of which would otherwise read as 0.
  __m128i e = _mm_add_epi32(n, _mm_set1_epi32(1023));
  e = _mm_andnot_si128(_mm_cmplt_epi32(e, _mm_setzero_si128()), e);
  const __m128i tooBig =
      _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(x.v, _mm_set1_pd(1024.0))), _MM_SHUFFLE(3, 1, 2, 0));
  e = _mm_or_si128(_mm_and_si128(tooBig, _mm_set1_epi32(2047)), _mm_andnot_si128(tooBig, e));
  e = _mm_slli_epi64(_mm_unpacklo_epi32(e, _mm_setzero_si128()), 52);
  return p * StereoPair{_mm_castsi128_pd(e)};
}

// Sine of x radians after reduction to (-pi, pi]; cosine is fastSin(x + dspConst[kHalfPi]).
// Valid for |x| / 2pi below 2^31.
inline StereoPair fastSin(StereoPair x) {
  const StereoPair twoPi = dspConst[kTwoPi];
  StereoPair t = x;
  // For x in [0, 6) the whole turns are +0.0 in any rounding mode, so the
  // reduction would give x back bit for bit: the division is skipped.
  const StereoPair firstTurn = pairAnd(cmpLe(zeroPair(), x), cmpLt(x, splat(6.0)));
  if (_mm_movemask_pd(firstTurn.v) != 3) t = x - pairFloor(x / twoPi) * twoPi;
  t = select(cmpLt(dspConst[kPi], t), t - twoPi, t);
  StereoPair y = (t * dspConst[kMinusFourOverPiSquared]) * pairAbs(t) + t * dspConst[kFourOverPi];
  return ((y * pairAbs(y)) - y) * dspConst[kSinCorrection] + y;
}

// Base-2 logarithm of a positive normal x.
inline StereoPair fastLog2(StereoPair x) {
  const __m128i bits = _mm_castpd_si128(x.v);
  const __m128i exponentMask = _mm_set1_epi64x(0x7FF0000000000000LL);
  __m128i field = _mm_and_si128(_mm_srli_epi64(bits, 52), _mm_set1_epi64x(0x7FF));
  field = _mm_shuffle_epi32(field, _MM_SHUFFLE(3, 1, 2, 0));
  StereoPair e = int32LanesToPair(_mm_sub_epi32(field, _mm_set1_epi32(1023)));
  StereoPair m = {
      _mm_castsi128_pd(_mm_or_si128(_mm_andnot_si128(exponentMask, bits), _mm_set1_epi64x(0x3FF0000000000000LL)))};
  StereoPair s = (m - dspConst[kOne]) / (m + dspConst[kOne]);
  StereoPair s2 = s * s;
  StereoPair r = dspConst[kLog2S9] * s2 + dspConst[kLog2S7];
  r = r * s2 + dspConst[kLog2S5];
  r = r * s2 + dspConst[kLog2S3];
  r = r * s2 + dspConst[kLog2S1];
  return r * s + e;
}

// Next pair of the shared generator, each lane in [-1, 1); advances both lanes.
// While this thread's noiseFeed holds values, it hands those out in turn
// instead: draws made ahead, in the order the sample walk would make them.
StereoPair noise();
struct NoiseFeed {
  const StereoPair* next;
  const StereoPair* end;
};
extern thread_local constinit NoiseFeed noiseFeed;
// Tempo-synced duration in samples for a knob (clamped to 0..1; NaN uses entry 0),
// at the tempo in tempoPair.
StereoPair tempoTime(StereoPair knob);
// Gain for a level knob: 0.75 is unity, each 6/128 doubles.
StereoPair levelGain(StereoPair knob);
// Frequency factor for a knob holding semitones / 128. Inline: it runs on
// every control tick per oscillator per voice.
inline StereoPair pitchRatio(StereoPair knob) {
  return fastExp2((knob * dspConst[kSevenBitScale]) * dspConst[kOneTwelfth]);
}
// Oscillator increment of a note number (cycles per sample): 440 Hz at note 69.
StereoPair noteIncrement(StereoPair note);

}  // namespace synth
