// Shared DSP math: stored constants, fast exp2/sin/log2, noise, tempo table and
// knob mappings. Both lanes are computed together; results depend on the
// thread's rounding mode, which is why synth/ is built without contraction or
// fast-math and with -frounding-math (nothing here may be folded or reordered).
#include "synth/dsp_math.h"

#include "synth/synth_node.h"

namespace synth {

StereoPair dspConst[kDspConstantCount];
NoiseState noiseState;

// Exact stored values (most have the low 32 bits cleared, so they differ from
// the short decimal they stand for). 0 marks entries that are not assigned.
const double kDspConstantValues[kDspConstantCount] = {
    0.0,  // 0: the integer 16007, set as bits in expandDspConstants
    4.656612873077393e-10,
    -0.0,
    -1.0,
    0.125,
    0.5,
    0.75,
    1.0,
    2.0,
    4.0,
    8.0,  // 1..10
    32.0,
    128.0,
    32768.0,
    6.0,
    10.0,
    60.0,
    440.0,  // 11..17
    0.22499990463256836,
    0.19999992847442627,
    0.0,  // 18..20
    0.009999997913837433,
    0.0010000001639127731,
    0.08333331346511841,  // 21..23
    44100.0,
    0.9999475479125977,
    1.0000003385357559e-05,
    418381.75,
    -10.0,  // 24..28
    1.52587890625e-05,
    0.997650146484375,  // 29..30
    0.0,
    0.0,
    0.0,
    0.0,
    0.0,
    0.0,  // 31..36
    5644.796875,
    0.6179995536804199,
    0.99432373046875,
    0.28125,
    0.703125,  // 37..41
    225.0,
    341.0,
    441.0,
    556.0,
    1116.0,
    1188.0,  // 42..47
    1277.0,
    1356.0,
    1422.0,
    1491.0,
    1557.0,
    1617.0,  // 48..53
    1640.0,
    0.027235999703407288,
    0.33249998092651367,
    0.6499996185302734,  // 54..57
    1.4426950408815173,
    0.0,
    -4.6051701859687455,  // 58..60
    0.00015465324084118492,
    0.001339529154378738,
    0.009618039911742926,  // 61..63
    0.05550340654008323,
    0.24022651101404335,
    0.693147200072417,   // 64..66
    0.9999999999708962,  // 67
    0.41098153827988426,
    0.4021554831706453,
    0.5775501462703687,  // 68..70
    0.9617878060016665,
    2.8853901278343983,  // 71..72
    3.1415926535846666,
    6.283185307169333,
    1.5707963267923333,  // 73..75
    1.273239544723765,
    -0.40528473456652137,
    0.9958826236582974,  // 76..78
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
  dspConst[0] = {_mm_castsi128_pd(_mm_set_epi64x(16007, 16007))};
  noiseState = {1, 31337};
}

StereoPair noise() {
  // Multiplicative congruential step modulo 2^32 (multiplier 16007, entry 0).
  noiseState.laneA = static_cast<int32_t>(static_cast<uint32_t>(noiseState.laneA) * 16007u);
  noiseState.laneB = static_cast<int32_t>(static_cast<uint32_t>(noiseState.laneB) * 16007u);
  return int32LanesToPair(_mm_set_epi32(0, 0, noiseState.laneA, noiseState.laneB)) * dspConst[1];
}

StereoPair tempoTime(StereoPair knob) {
  StereoPair k = pairMax(zeroPair(), pairMin(dspConst[7], knob));
  k = pairAnd(cmpEq(k, k), k);  // a NaN knob survives min/max; it takes entry 0
  StereoPair scaled = k * dspConst[11];
  __m128i index = _mm_cvttpd_epi32(scaled.v);
  int left = _mm_cvtsi128_si32(index);
  int right = _mm_cvtsi128_si32(_mm_srli_si128(index, 4));
  StereoPair beats = pairOf(kTempoTable[left], kTempoTable[right]);
  return ((beats * dspConst[16]) * dspConst[24]) / tempoPair;
}

StereoPair levelGain(StereoPair knob) { return fastExp2(((knob - dspConst[6]) * dspConst[12]) / dspConst[14]); }

StereoPair pitchRatio(StereoPair knob) { return fastExp2((knob * dspConst[12]) * dspConst[23]); }

StereoPair noteIncrement(StereoPair note) {
  return fastExp2((note - splat(69.0)) * dspConst[23]) * dspConst[17] / dspConst[24];
}

}  // namespace synth
