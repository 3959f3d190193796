// StereoPair: the synthesizer's value type, one SSE2 register of two doubles
// (left lane low, right lane high). Every operation here works on both lanes at
// once; comparisons give lane masks (all bits set = true, all clear = false).
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace synth {

struct StereoPair {
  __m128d v;
};

inline StereoPair pairOf(double left, double right) { return {_mm_set_pd(right, left)}; }
inline StereoPair splat(double x) { return {_mm_set1_pd(x)}; }
inline StereoPair zeroPair() { return {_mm_setzero_pd()}; }
inline double leftOf(StereoPair p) { return _mm_cvtsd_f64(p.v); }
inline double rightOf(StereoPair p) { return _mm_cvtsd_f64(_mm_unpackhi_pd(p.v, p.v)); }

inline StereoPair operator+(StereoPair a, StereoPair b) { return {_mm_add_pd(a.v, b.v)}; }
inline StereoPair operator-(StereoPair a, StereoPair b) { return {_mm_sub_pd(a.v, b.v)}; }
inline StereoPair operator*(StereoPair a, StereoPair b) { return {_mm_mul_pd(a.v, b.v)}; }
inline StereoPair operator/(StereoPair a, StereoPair b) { return {_mm_div_pd(a.v, b.v)}; }
inline StereoPair& operator+=(StereoPair& a, StereoPair b) { return a = a + b; }
inline StereoPair& operator-=(StereoPair& a, StereoPair b) { return a = a - b; }
inline StereoPair& operator*=(StereoPair& a, StereoPair b) { return a = a * b; }

// x86 minpd/maxpd semantics, which the stored formulas rely on: when either
// lane operand is NaN (or both are zeros) the lane takes the SECOND operand.
// So pairMin(t, one) turns a 0/0 glide ratio into 1.0, and
// pairMax(x, lo) turns a NaN x into lo.
inline StereoPair pairMin(StereoPair a, StereoPair b) { return {_mm_min_pd(a.v, b.v)}; }
inline StereoPair pairMax(StereoPair a, StereoPair b) { return {_mm_max_pd(a.v, b.v)}; }
// min(max(x, lo), hi), the max taken first.
inline StereoPair clampPair(StereoPair x, StereoPair lo, StereoPair hi) { return pairMin(pairMax(x, lo), hi); }
inline StereoPair pairSqrt(StereoPair a) { return {_mm_sqrt_pd(a.v)}; }

// Bitwise lane ops (masks, sign bits).
inline StereoPair pairAnd(StereoPair a, StereoPair b) { return {_mm_and_pd(a.v, b.v)}; }
inline StereoPair pairOr(StereoPair a, StereoPair b) { return {_mm_or_pd(a.v, b.v)}; }
inline StereoPair pairXor(StereoPair a, StereoPair b) { return {_mm_xor_pd(a.v, b.v)}; }
// (NOT a) AND b, as andnpd.
inline StereoPair pairAndNot(StereoPair a, StereoPair b) { return {_mm_andnot_pd(a.v, b.v)}; }
inline StereoPair pairAbs(StereoPair a) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)}; }
inline StereoPair pairNeg(StereoPair a) { return {_mm_xor_pd(_mm_set1_pd(-0.0), a.v)}; }
// Lane-wise choice: where mask is set take a, else b.
inline StereoPair select(StereoPair mask, StereoPair a, StereoPair b) {
  return {_mm_or_pd(_mm_and_pd(mask.v, a.v), _mm_andnot_pd(mask.v, b.v))};
}
inline StereoPair allBitsSet() { return {_mm_castsi128_pd(_mm_set1_epi32(-1))}; }

// Lane masks. NaN compares unordered: only cmpNe is true for it.
inline StereoPair cmpLt(StereoPair a, StereoPair b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline StereoPair cmpLe(StereoPair a, StereoPair b) { return {_mm_cmple_pd(a.v, b.v)}; }
inline StereoPair cmpGt(StereoPair a, StereoPair b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
inline StereoPair cmpGe(StereoPair a, StereoPair b) { return {_mm_cmpge_pd(a.v, b.v)}; }
inline StereoPair cmpEq(StereoPair a, StereoPair b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
inline StereoPair cmpNe(StereoPair a, StereoPair b) { return {_mm_cmpneq_pd(a.v, b.v)}; }

// Zero test on all 128 bits: +0.0/+0.0 and a false/false mask are zero, -0.0 is not.
inline bool isZero(StereoPair p) {
  __m128i bits = _mm_castpd_si128(p.v);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128())) == 0xFFFF;
}

// Equality of all 128 bits: -0.0 differs from +0.0, a NaN equals the same NaN.
inline bool sameBits(StereoPair a, StereoPair b) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_castpd_si128(a.v), _mm_castpd_si128(b.v))) == 0xFFFF;
}

// Raw 64-bit lane contents (tests, integer tricks).
inline uint64_t leftBits(StereoPair p) { return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_castpd_si128(p.v))); }
inline uint64_t rightBits(StereoPair p) {
  return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_castpd_si128(_mm_unpackhi_pd(p.v, p.v))));
}

}  // namespace synth
