// GraphicEq, highest band first.
#include "synth/nodes/graphic_eq.h"

#include <immintrin.h>

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

static_assert((kEqHistoryPairs + kEqBands * kEqMemoryPairs) * 16 <= kPoolBytes, "band memories fit the init buffer");
static_assert(kEqPullMask < kWorkPairs);

constexpr float kEqBandTable[kEqBands][3] = {
    {0.24198103f, 0.37900925f, -0.8084507f},  // 16 kHz
    {0.4485836f, 0.2757082f, 0.605175f},      // 8 kHz
    {0.66840553f, 0.16579723f, 1.4047184f},   // 4 kHz
    {0.81751347f, 0.09124315f, 1.7442226f},   // 2 kHz
    {0.90416336f, 0.04791844f, 1.8848686f},   // 1 kHz
    {0.9508743f, 0.024562567f, 1.9459267f},   // 500 Hz
    {0.9751282f, 0.012435943f, 1.973875f},    // 250 Hz
    {0.98748493f, 0.006257117f, 1.9871693f},  // 125 Hz
    {0.9937725f, 0.0031133816f, 1.9936943f},  // 62 Hz
    {0.9968815f, 0.0015591215f, 1.9968624f},  // 31 Hz
};

namespace {

// The rows widened to double in both lanes, for the per-sample loop. Filled
// when the type is registered rather than a compile-time table, so that the
// loop multiplies straight from memory instead of rebuilding each pair from
// a scalar constant.
alignas(16) StereoPair pairRows[kEqBands][3];

void widenRows() {
  for (int k = 0; k < kEqBands; ++k) {
    for (int j = 0; j < 3; ++j) pairRows[k][j] = splat(static_cast<double>(kEqBandTable[k][j]));
  }
}

enum History { kX1, kX2 };
enum RowMemory { kY1, kY2 };

// Left lane of work[kEqPullMask]: bit b set when level input b is not a
// constant (those are pulled every sample, the constants never need to be);
// bit 0 marks the mask as computed, on the node's first evaluation, and bit
// 11 the gains as converted at least once, on its first control tick.
constexpr uint64_t kMaskReady = 1;
constexpr uint64_t kGainsReady = uint64_t{1} << (kEqBands + 1);

void storeMask(SynthNode* node, uint64_t mask) {
  node->work[kEqPullMask] = {_mm_castsi128_pd(_mm_cvtsi64_si128(static_cast<int64_t>(mask)))};
}

uint64_t pullMask(SynthNode* node) {
  uint64_t mask = leftBits(node->work[kEqPullMask]);
  if (mask != 0) return mask;
  mask = kMaskReady;
  for (int b = 1; b <= kEqBands; ++b) {
    if (node->inputs[b]->process != processConstant) mask |= uint64_t{1} << b;
  }
  storeMask(node, mask);
  return mask;
}

// levelGain is a pure function of its input, so a gain whose input kept its
// bits since the last conversion already holds the value a conversion gives.
void convertLevels(SynthNode* node, uint64_t mask) {
  const bool first = (mask & kGainsReady) == 0;
  if (first) storeMask(node, mask | kGainsReady);
  StereoPair* gains = node->work + kEqBandGain;
  StereoPair* sources = node->work + kEqGainSource;
  for (int b = 1; b <= kEqBands; ++b) {
    const StereoPair level = node->inputs[b]->output;
    if (first || !sameBits(level, sources[b - 1])) {
      sources[b - 1] = level;
      gains[b - 1] = levelGain(level);
    }
  }
}

void processGraphicEq(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair x = pull(node->inputs[0]);
  const uint64_t mask = pullMask(node);
  for (uint64_t rest = mask & ~(kMaskReady | kGainsReady); rest != 0; rest &= rest - 1) {
    pull(node->inputs[__builtin_ctzll(rest)]);
  }
  if (isControlTick()) convertLevels(node, mask);
  const StereoPair* gains = node->work + kEqBandGain;
  const StereoPair xs = x * dspConst[kThreeQuarters];
  auto* history = static_cast<StereoPair*>(node->buffer);
  const StereoPair dx = xs - history[kX2];
  history[kX2] = history[kX1];
  history[kX1] = xs;
  StereoPair* rows = history + kEqHistoryPairs;
  StereoPair out = zeroPair();
  for (int k = 0; k < kEqBands; ++k) {
    StereoPair* m = rows + k * kEqMemoryPairs;
    const StereoPair y = pairRows[k][1] * dx + pairRows[k][2] * m[kY1] - pairRows[k][0] * m[kY2];
    m[kY2] = m[kY1];
    m[kY1] = y;
    out += gains[kEqBands - 1 - k] * y;
  }
  node->output = out;
}

// Bands first..first + 4 over the block, sample after sample, with their
// memories in registers: each sample's sum continues from what the earlier
// bands left in out[s] (from +0.0 for the first group), so every sum is made
// in band order as in the per-sample routine.
constexpr int kEqBandGroup = kEqBands / 2;

template <int First>
void bandGroup(StereoPair* rows, const StereoPair* gains, const StereoPair* dx, StereoPair* out, int samples) {
  StereoPair y1[kEqBandGroup], y2[kEqBandGroup];
#pragma GCC unroll 5
  for (int j = 0; j < kEqBandGroup; ++j) {
    y1[j] = rows[(First + j) * kEqMemoryPairs + kY1];
    y2[j] = rows[(First + j) * kEqMemoryPairs + kY2];
  }
  for (int s = 0; s < samples; ++s) {
    StereoPair acc = First == 0 ? zeroPair() : out[s];
#pragma GCC unroll 5
    for (int j = 0; j < kEqBandGroup; ++j) {
      const int k = First + j;
      const StereoPair y = pairRows[k][1] * dx[s] + pairRows[k][2] * y1[j] - pairRows[k][0] * y2[j];
      y2[j] = y1[j];
      y1[j] = y;
      acc += gains[kEqBands - 1 - k] * y;
    }
    out[s] = acc;
  }
#pragma GCC unroll 5
  for (int j = 0; j < kEqBandGroup; ++j) {
    rows[(First + j) * kEqMemoryPairs + kY1] = y1[j];
    rows[(First + j) * kEqMemoryPairs + kY2] = y2[j];
  }
}

// The same bands with two of them in each 256-bit register, band 2p in the
// low half and 2p + 1 in the high half: every band's recursion and product is
// the operation above, on the same operands, and each sample's sum still adds
// the products one band after another. The multiplies bound the band loop, and
// this halves their count. For processors with AVX (checked when the type is
// registered); the arithmetic is the same double operations, under the same
// rounding mode, without fused multiply-adds.
constexpr int kEqBandPairs = kEqBands / 2;

// pairRows as band pairs: [pair][coefficient] = {band 2p both lanes, band 2p + 1 both lanes}.
alignas(32) double widePairRows[kEqBandPairs][3][4];

void widenPairRows() {
  for (int p = 0; p < kEqBandPairs; ++p) {
    for (int j = 0; j < 3; ++j) {
      for (int lane = 0; lane < 4; ++lane) widePairRows[p][j][lane] = kEqBandTable[2 * p + lane / 2][j];
    }
  }
}

[[gnu::target("avx")]] void bandsWide(StereoPair* rows, const StereoPair* gains, const StereoPair* dx, StereoPair* out,
                                      int samples) {
  __m256d y1[kEqBandPairs], y2[kEqBandPairs], g[kEqBandPairs];
#pragma GCC unroll 5
  for (int p = 0; p < kEqBandPairs; ++p) {
    const StereoPair* low = rows + 2 * p * kEqMemoryPairs;
    const StereoPair* high = low + kEqMemoryPairs;
    y1[p] = _mm256_set_m128d(high[kY1].v, low[kY1].v);
    y2[p] = _mm256_set_m128d(high[kY2].v, low[kY2].v);
    g[p] = _mm256_set_m128d(gains[kEqBands - 2 - 2 * p].v, gains[kEqBands - 1 - 2 * p].v);
  }
  // The recursions first, keeping every product; then each sample's sum, in
  // band order. Kept apart from the recursions, the sums of several samples
  // can be in flight at once.
  alignas(32) double products[kControlPeriod][kEqBands][2];
  for (int s = 0; s < samples; ++s) {
    const __m256d d = _mm256_broadcast_pd(&dx[s].v);
#pragma GCC unroll 5
    for (int p = 0; p < kEqBandPairs; ++p) {
      const __m256d c0 = _mm256_load_pd(widePairRows[p][0]);
      const __m256d c1 = _mm256_load_pd(widePairRows[p][1]);
      const __m256d c2 = _mm256_load_pd(widePairRows[p][2]);
      const __m256d y =
          _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(c1, d), _mm256_mul_pd(c2, y1[p])), _mm256_mul_pd(c0, y2[p]));
      y2[p] = y1[p];
      y1[p] = y;
      _mm256_store_pd(products[s][2 * p], _mm256_mul_pd(g[p], y));
    }
  }
  for (int s = 0; s < samples; ++s) {
    __m128d acc = _mm_setzero_pd();
#pragma GCC unroll 10
    for (int k = 0; k < kEqBands; ++k) acc = _mm_add_pd(acc, _mm_load_pd(products[s][k]));
    out[s].v = acc;
  }
#pragma GCC unroll 5
  for (int p = 0; p < kEqBandPairs; ++p) {
    StereoPair* low = rows + 2 * p * kEqMemoryPairs;
    StereoPair* high = low + kEqMemoryPairs;
    low[kY1].v = _mm256_castpd256_pd128(y1[p]);
    high[kY1].v = _mm256_extractf128_pd(y1[p], 1);
    low[kY2].v = _mm256_castpd256_pd128(y2[p]);
    high[kY2].v = _mm256_extractf128_pd(y2[p], 1);
  }
}

void bandsNarrow(StereoPair* rows, const StereoPair* gains, const StereoPair* dx, StereoPair* out, int samples) {
  bandGroup<0>(rows, gains, dx, out, samples);
  bandGroup<kEqBandGroup>(rows, gains, dx, out, samples);
}

// The block routine: the control-tick gains from the levels of the block's
// first sample, the input history over the block, then the bands over the
// block with their memories in registers, summed per sample in band order.
template <void (*kBands)(StereoPair*, const StereoPair*, const StereoPair*, StereoPair*, int)>
void blockGraphicEq(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint64_t mask = pullMask(node);
  if (isControlTick()) {
    // The level inputs show their first sample's values while they are converted.
    StereoPair shown[kEqBands + 1];
    for (int k = 1; k <= kEqBands; ++k) {
      if (b.in[k].outMask == 0) continue;
      shown[k] = node->inputs[k]->output;
      node->inputs[k]->output = b.input(k, 0);
    }
    convertLevels(node, mask);
    for (int k = 1; k <= kEqBands; ++k) {
      if (b.in[k].outMask != 0) node->inputs[k]->output = shown[k];
    }
  }
  const StereoPair* gains = node->work + kEqBandGain;
  auto* history = static_cast<StereoPair*>(node->buffer);
  StereoPair dx[kControlPeriod];
  StereoPair x1 = history[kX1], x2 = history[kX2];
  for (int s = 0; s < b.samples; ++s) {
    const StereoPair xs = b.input(0, s) * dspConst[kThreeQuarters];
    dx[s] = xs - x2;
    x2 = x1;
    x1 = xs;
  }
  history[kX1] = x1;
  history[kX2] = x2;
  kBands(history + kEqHistoryPairs, gains, dx, b.output, b.samples);
  node->output = b.output[b.samples - 1];
}

}  // namespace

BlockRoutine graphicEqBlockRoutine(bool wide) { return wide ? blockGraphicEq<bandsWide> : blockGraphicEq<bandsNarrow>; }

void registerGraphicEqNodes(NodeTypeTables& t) {
  widenRows();
  widenPairRows();
  setProcess(t, kGraphicEq, processGraphicEq);
  setBlock(t, kGraphicEq, graphicEqBlockRoutine(__builtin_cpu_supports("avx")), false);
}

}  // namespace synth
