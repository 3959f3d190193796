// Shared DSP math: stored constants, fast exp2/sin/log2, noise, tempo table and
// knob mappings. Both lanes are computed together; results depend on the
// thread's rounding mode, which is why synth/ is built without contraction or
// fast-math and with -frounding-math (nothing here may be folded or reordered).
#include "synth/dsp_math.h"

#include "synth/synth_node.h"

namespace synth {

StereoPair dspConst[kDspConstantCount];
NoiseState noiseState;
thread_local constinit NoiseFeed noiseFeed = {};

const double kDspConstantValues[kDspConstantCount] = {
#define SYNTH_DSP_CONSTANT_VALUE(name, value) value,
    SYNTH_DSP_CONSTANTS(SYNTH_DSP_CONSTANT_VALUE)
#undef SYNTH_DSP_CONSTANT_VALUE
};

const float kTempoTable[33] = {
    1.0f / 32,
    1.0f / 24,
    3.0f / 64,
    1.0f / 16,
    1.0f / 12,
    3.0f / 32,
    1.0f / 8,
    1.0f / 6,
    3.0f / 16,
    1.0f / 4,
    1.0f / 3,
    3.0f / 8,
    1.0f / 2,
    2.0f / 3,
    3.0f / 4,
    1.0f,
    4.0f / 3,
    3.0f / 2,
    2.0f,
    8.0f / 3,
    3.0f,
    4.0f,
    6.0f,
    // Entries 23..32 do not continue the rising order; used as they stand.
    3.0f / 2,
    5.0f / 2,
    7.0f / 2,
    9.0f / 2,
    11.0f / 2,
    13.0f / 2,
    15.0f / 2,
    3.0f,
    5.0f,
    7.0f,
};

void expandDspConstants() {
  for (int i = 1; i < kDspConstantCount; ++i) dspConst[i] = splat(kDspConstantValues[i]);
  dspConst[kNoiseMultiplier] = {_mm_castsi128_pd(_mm_set_epi64x(16007, 16007))};
  noiseState = {1, 31337};
}

StereoPair noise() {
  if (noiseFeed.next != noiseFeed.end) return *noiseFeed.next++;
  // Multiplicative congruential step modulo 2^32 (multiplier 16007, entry 0).
  noiseState.laneA = static_cast<int32_t>(static_cast<uint32_t>(noiseState.laneA) * 16007u);
  noiseState.laneB = static_cast<int32_t>(static_cast<uint32_t>(noiseState.laneB) * 16007u);
  return int32LanesToPair(_mm_set_epi32(0, 0, noiseState.laneA, noiseState.laneB)) * dspConst[kNoiseScale];
}

StereoPair tempoTime(StereoPair knob) {
  StereoPair k = pairMax(zeroPair(), pairMin(dspConst[kOne], knob));
  k = pairAnd(cmpEq(k, k), k);  // a NaN knob survives min/max; it takes entry 0
  StereoPair scaled = k * dspConst[kTempoIndexScale];
  __m128i index = _mm_cvttpd_epi32(scaled.v);
  int left = _mm_cvtsi128_si32(index);
  int right = _mm_cvtsi128_si32(_mm_srli_si128(index, 4));
  StereoPair beats = pairOf(kTempoTable[left], kTempoTable[right]);
  return ((beats * dspConst[kSecondsPerMinute]) * dspConst[kSamplesPerSecond]) / tempoPair;
}

StereoPair levelGain(StereoPair knob) {
  return fastExp2(((knob - dspConst[kThreeQuarters]) * dspConst[kSevenBitScale]) / dspConst[kStepsPerDoubling]);
}

StereoPair noteIncrement(StereoPair note) {
  return fastExp2((note - splat(69.0)) * dspConst[kOneTwelfth]) * dspConst[kNote69Frequency] /
         dspConst[kSamplesPerSecond];
}

}  // namespace synth
