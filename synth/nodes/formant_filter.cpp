// FormantFilter. The node's `active` pair doubles as its table-built flag.
#include "synth/nodes/formant_filter.h"

#include "synth/aligned_alloc.h"
#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/block_lanes.h"

namespace synth {

// The trailing factor of 16 in kFormantTableBytes is the size of one pair, two doubles, so 25 x 5
// x 5 x 16 = 10000. Changing the rows, the formants or the fields per resonator stops the build
// here until the total is revised.
static_assert(kFormantTableBytes == 10000, "25 rows x 5 formants x 5 pairs");

// Formant j of a row takes its attenuation from column j, its bandwidth from column 5 + j and its
// centre frequency from column 10 + j. Row order matters, because the node's flag word is used
// directly as the row index.
const int16_t kVowelTable[kVowelRows][3 * kFormants] = {
    {0, 6, 32, 20, 50, 80, 90, 120, 130, 140, 800, 1150, 2900, 3900, 4950},
    {0, 20, 15, 40, 56, 60, 100, 120, 150, 200, 350, 2000, 2800, 3600, 4950},
    {0, 12, 26, 26, 44, 60, 90, 100, 120, 120, 270, 2140, 2950, 3900, 4950},
    {0, 11, 22, 22, 50, 70, 80, 100, 130, 135, 450, 800, 2830, 3800, 4950},
    {0, 16, 35, 40, 60, 50, 60, 170, 180, 200, 325, 700, 2700, 3800, 4950},
    {0, 4, 20, 36, 60, 80, 90, 120, 130, 140, 800, 1150, 2800, 3500, 4950},
    {0, 24, 30, 35, 60, 60, 80, 120, 150, 200, 400, 1600, 2700, 3300, 4950},
    {0, 20, 30, 36, 60, 50, 100, 120, 150, 200, 350, 1700, 2700, 3700, 4950},
    {0, 9, 16, 28, 55, 70, 80, 100, 130, 135, 450, 800, 2830, 3500, 4950},
    {0, 12, 30, 40, 64, 50, 60, 170, 180, 200, 325, 700, 2530, 3500, 4950},
    {0, 6, 23, 24, 38, 80, 90, 120, 130, 140, 660, 1120, 2750, 3000, 3350},
    {0, 14, 18, 20, 20, 70, 80, 100, 120, 120, 440, 1800, 2700, 3000, 3300},
    {0, 24, 24, 36, 36, 40, 90, 100, 120, 120, 270, 1850, 2900, 3350, 3590},
    {0, 10, 26, 22, 34, 40, 80, 100, 120, 120, 430, 820, 2700, 3000, 3300},
    {0, 20, 23, 30, 34, 40, 60, 100, 120, 120, 370, 630, 2750, 3000, 3400},
    {0, 6, 7, 8, 22, 80, 90, 120, 130, 140, 650, 1080, 2650, 2900, 3250},
    {0, 14, 12, 14, 20, 70, 80, 100, 120, 120, 400, 1700, 2600, 3200, 3850},
    {0, 15, 18, 20, 30, 40, 90, 100, 120, 120, 290, 1870, 2800, 3250, 3540},
    {0, 10, 12, 12, 26, 40, 80, 100, 120, 120, 400, 800, 2600, 2800, 3000},
    {0, 20, 17, 14, 26, 40, 60, 100, 120, 120, 350, 600, 2700, 2900, 3300},
    {0, 7, 9, 9, 20, 60, 70, 110, 120, 130, 600, 1040, 2250, 2450, 2750},
    {0, 12, 9, 12, 18, 40, 80, 100, 120, 120, 400, 1620, 2400, 2800, 3100},
    {0, 30, 16, 22, 28, 60, 90, 100, 120, 120, 250, 1750, 2600, 3050, 3340},
    {0, 11, 21, 20, 40, 40, 80, 100, 120, 120, 400, 750, 2400, 2600, 2900},
    {0, 20, 32, 28, 36, 40, 80, 100, 120, 120, 350, 600, 2400, 2675, 2950},
};

namespace {

// Coefficients and running state sit side by side, so each resonator of each row keeps its own two
// past outputs.
enum ResonatorPair { kB0, kA1, kA2, kY1, kY2 };

// Expects row 0..24 and formant 0..4. Row 2, formant 3 starts at pair (2 x 5 + 3) x 5 = 65.
StereoPair* resonator(SynthNode* node, int row, int formant) {
  return static_cast<StereoPair*>(node->buffer) + (row * kFormants + formant) * kResonatorPairs;
}

// Pole radius from the bandwidth, pole angle from the centre frequency, and
// an input gain that makes the resonator's gain at 0 Hz equal 2^(-A/6).
void buildResonators(SynthNode* node) {
  const StereoPair pi = dspConst[kPi];
  const StereoPair twoPi = dspConst[kTwoPi];
  const StereoPair halfPi = dspConst[kHalfPi];
  const StereoPair rate = dspConst[kSamplesPerSecond];
  const StereoPair log2e = dspConst[kInverseLn2];
  const StereoPair one = dspConst[kOne];
  for (int r = 0; r < kVowelRows; ++r) {
    for (int j = 0; j < kFormants; ++j) {
      const StereoPair a = splat(kVowelTable[r][j]);
      const StereoPair b = splat(kVowelTable[r][kFormants + j]);
      const StereoPair f = splat(kVowelTable[r][2 * kFormants + j]);
      // This is e^(-pi b / rate). The factor 1/ln 2 turns the natural exponent into the base-2 one
      // fastExp2 takes; a wider bandwidth gives a smaller radius and a faster decay.
      const StereoPair radius = fastExp2(pairNeg(b * pi / rate) * log2e);
      StereoPair* res = resonator(node, r, j);
      // The quarter-turn offset makes the sine a cosine, giving the usual 2 r cos(angle) feedback
      // term.
      res[kA1] = dspConst[kTwo] * radius * fastSin(f * twoPi / rate + halfPi);
      // Stored already negated, so the sample loops add both feedback products.
      res[kA2] = pairNeg(radius * radius);
      // At 0 Hz the resonator's gain is b0 / (1 - a1 - a2), so multiplying by that denominator
      // cancels it and leaves the attenuation alone: A = 6 gives 1/2, A = 12 gives 1/4.
      res[kB0] = (one - res[kA1] - res[kA2]) * fastExp2(pairNeg(a) / dspConst[kStepsPerDoubling]);
    }
  }
}

// Both routines call this before touching the buffer. The coefficients depend on the constant
// table and the sample rate, not on the inputs, so one build serves every later evaluation.
void formantControl(SynthNode* node) {
  if (isZero(node->active)) {
    node->active = dspConst[kOne];
    node->buffer = alignedAlloc(kFormantTableBytes);
    buildResonators(node);
  }
}

inline StereoPair formantStep(SynthNode* node, const StereoPair& x, const StereoPair& gain) {
  StereoPair out = zeroPair();
  // Read again each sample. A new row needs no rebuild: its resonators continue from their own
  // stored outputs, while those of the row just left stay frozen.
  const int row = flagWord(node);
  for (int j = 0; j < kFormants; ++j) {
    StereoPair* res = resonator(node, row, j);
    const StereoPair y = x * res[kB0] + res[kA1] * res[kY1] + res[kA2] * res[kY2];
    res[kY2] = res[kY1];
    res[kY1] = y;
    // The gain is applied outside the feedback loop, so changing it scales the output without
    // disturbing the stored state.
    out += gain * y;
  }
  return out;
}

void processFormantFilter(SynthNode* node) {
  // Must come first: running formantStep twice for one sample would advance the resonators twice.
  if (alreadyEvaluated(node)) return;
  const StereoPair& x = pull(node->inputs[0]);
  const StereoPair& gain = pull(node->inputs[1]);
  formantControl(node);
  node->output = formantStep(node, x, gain);
}

// The table is built in the first sample, as the per-sample routine builds
// it. One resonator at a time runs over the block with its state in
// registers; each sample's output still sums the resonators in order.
void blockFormantFilter(NodeBlock& b) {
  SynthNode* node = b.node;
  formantControl(node);
  // Held for the whole block, unlike the per-sample routine's fresh read.
  const int row = flagWord(node);
  withLanes<2>(b.in, [&](auto x, auto gain) {
    // The resonators accumulate into the output, so it starts from zero. The inputs are read after
    // this clearing, so they must not share storage with b.output.
    eachSample(b.samples, [&](int s) { b.output[s] = zeroPair(); });
    for (int j = 0; j < kFormants; ++j) {
      StereoPair* res = resonator(node, row, j);
      const StereoPair b0 = res[kB0], a1 = res[kA1], a2 = res[kA2];
      StereoPair y1 = res[kY1], y2 = res[kY2];
      eachSample(b.samples, [&](int s) {
        const StereoPair y = x[s] * b0 + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        b.output[s] += gain[s] * y;
      });
      // Written back so that the next call, block or per-sample, carries on from the last sample.
      res[kY1] = y1;
      res[kY2] = y2;
    }
  });
  // Leaves the node showing its last sample, as the per-sample routine would; the block must hold
  // at least one.
  node->output = b.output[b.samples - 1];
}

}  // namespace

void registerFormantNodes(NodeTypeTables& t) {
  setProcess(t, kFormantFilter, processFormantFilter);
  setBlock(t, kFormantFilter, blockFormantFilter, false);
}

}  // namespace synth
