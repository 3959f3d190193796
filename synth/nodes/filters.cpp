// Biquad (type 9) and StateVariableFilter (type 43). Coefficient design runs on
// control ticks (two fastSin, up to two fastExp2, one square root, one division);
// the per-sample path of every section is multiply-add only.
#include "synth/nodes/filters.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

static_assert(kBqSections + 2 * 2 * kMaxBiquadStageField <= kBqCutoffIn && kBqResonanceIn < kWorkPairs);
static_assert(kSvfSections + 3 * 2 * kMaxSvfStageField <= kWorkPairs);

namespace {

struct Coefficients {
  StereoPair b0, b1, b2, a0, a1, a2;
};

// Modes 0..2 share the denominator; modes 7 and 8 are the shelves.
bool designBiquad(int mode, StereoPair sn, StereoPair cs, StereoPair q, StereoPair shelfIn, Coefficients& k) {
  const StereoPair one = dspConst[kOne];
  const StereoPair half = dspConst[kHalf];
  const StereoPair two = dspConst[kTwo];
  if (mode <= 2) {
    StereoPair alpha = sn / (q + q);
    k.a0 = one + alpha;
    k.a1 = pairNeg(cs + cs);
    k.a2 = one - alpha;
    if (mode == 0) {
      k.b0 = k.b2 = (one - cs) * half;
      k.b1 = one - cs;
    } else if (mode == 1) {
      k.b0 = k.b2 = (cs + one) * half;
      k.b1 = pairNeg(cs + one);
    } else {
      // Half of sn equals q x alpha, so the gain at the centre frequency is q: more resonance
      // makes the band louder as well as narrower.
      k.b0 = sn * half;
      k.b1 = zeroPair();
      k.b2 = pairNeg(sn * half);
    }
    return true;
  }
  if (mode != 7 && mode != 8) return false;
  // A is the square root of levelGain(in3): 0.5 x 128 / 6 steps per doubling.
  StereoPair a =
      fastExp2((shelfIn - dspConst[kThreeQuarters]) * half * dspConst[kSevenBitScale] / dspConst[kStepsPerDoubling]);
  // A shelf input of 0.75 gives a = 1 and am1 = 0, so numerator and denominator match and the
  // signal passes unchanged. An input of 1.0 gives a = 2^2.67, about 6.35, and a shelf gain of a
  // squared, about 40.
  StereoPair kk = pairSqrt(a) * sn / q;
  StereoPair ap1 = a + one;
  StereoPair am1 = a - one;
  StereoPair twoA = two * a;
  if (mode == 7) {
    k.b0 = a * (ap1 - am1 * cs + kk);
    k.b1 = twoA * (am1 - ap1 * cs);
    k.b2 = a * (ap1 - am1 * cs - kk);
    k.a0 = ap1 + am1 * cs + kk;
    k.a1 = pairNeg(two) * (am1 + ap1 * cs);
    k.a2 = ap1 + am1 * cs - kk;
  } else {
    k.b0 = a * (ap1 + am1 * cs + kk);
    k.b1 = pairNeg(twoA) * (am1 + ap1 * cs);
    k.b2 = a * (ap1 + am1 * cs - kk);
    k.a0 = ap1 - am1 * cs + kk;
    k.a1 = two * (am1 - ap1 * cs);
    k.a2 = ap1 - am1 * cs - kk;
  }
  return true;
}

void updateBiquad(SynthNode* node, uint16_t flags, StereoPair cutoff, StereoPair resonance, StereoPair shelf) {
  StereoPair omega = dspConst[kPi] * cutoffFromInput(cutoff, flags);
  StereoPair sn = fastSin(omega);
  StereoPair cs = fastSin(omega + dspConst[kHalfPi]);
  StereoPair q = fastExp2(resonance * dspConst[kTen]);
  StereoPair* w = node->work;
  Coefficients k;
  if (!designBiquad(fieldValue(flags, kBiquadModeField), sn, cs, q, shelf, k)) {
    // Undefined modes are silent: a zero numerator and feedback.
    for (int i : {kBqB0, kBqB1, kBqB2, kBqA1, kBqA2}) w[i] = zeroPair();
    return;
  }
  StereoPair n = dspConst[kOne] / k.a0;
  w[kBqB0] = k.b0 * n;
  w[kBqB1] = k.b1 * n;
  w[kBqB2] = k.b2 * n;
  w[kBqA1] = k.a1 * n;
  w[kBqA2] = k.a2 * n;
}

// The design is a pure function of the flag word and the three inputs (and of
// the voice's frequency when keyed), so coefficients designed from inputs with
// the same bits are already the ones a new design gives. A zero b0 counts as
// not designed yet (or silent), and is designed again.
bool coefficientsCurrent(SynthNode* node, uint16_t flags, StereoPair cutoff, StereoPair resonance, StereoPair shelf) {
  StereoPair* w = node->work;
  const bool current = (flags & kCutoffKeyed) == 0 && !isZero(w[kBqB0]) && sameBits(cutoff, w[kBqCutoffIn]) &&
                       sameBits(resonance, w[kBqResonanceIn]) && sameBits(shelf, w[kBqShelfIn]);
  w[kBqCutoffIn] = cutoff;
  w[kBqResonanceIn] = resonance;
  w[kBqShelfIn] = shelf;
  return current;
}

// The designed coefficients, read once per sample or block.
struct BiquadTaps {
  StereoPair b0, b1, b2, a1, a2;
};

BiquadTaps biquadTaps(const StereoPair* w) { return {w[kBqB0], w[kBqB1], w[kBqB2], w[kBqA1], w[kBqA2]}; }

// One direct-form-II-transposed section for one sample; the per-sample and
// the block routine both run it, so they give the same bits.
inline StereoPair biquadSection(StereoPair x, StereoPair& z1, StereoPair& z2, const BiquadTaps& k) {
  StereoPair y = k.b0 * x + z1;
  z1 = k.b1 * x - k.a1 * y + z2;
  z2 = k.b2 * x - k.a2 * y;
  return y;
}

// Control tick of the state-variable filter: its tuning and damping.
void designStateVariable(StereoPair* w, uint16_t flags, StereoPair cutoff, StereoPair resonance) {
  StereoPair tune = cutoffFromInput(cutoff, flags);
  // Keyed tuning becomes pi x freq.
  if (flags & kCutoffKeyed) tune = tune * dspConst[kHalfPi];
  w[kSvfTune] = tune;
  w[kSvfDamp] = clampPair(dspConst[kOne] - resonance, zeroPair(), dspConst[kBelowOne]);
}

// One state-variable section for one sample, twice oversampled on the same
// input, and the sum of the outputs the flags choose; shared by the
// per-sample and the block routine.
inline StereoPair stateVariableSection(StereoPair x, StereoPair& low, StereoPair& high, StereoPair& band,
                                       StereoPair tune, StereoPair damp, uint16_t flags) {
  for (int pass = 0; pass < 2; ++pass) {
    low = low + tune * band;
    high = x - low - damp * band;
    band = tune * high + band;
  }
  StereoPair y = zeroPair();
  if (flags & kSvfLow) y += low;
  if (flags & kSvfHigh) y += high;
  if (flags & kSvfBand) y += band;
  if (flags & kSvfMinusHigh) y -= high;
  return y;
}

void processBiquad(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  StereoPair x = pull(node->inputs[0]);
  const StereoPair& cutoff = pull(node->inputs[1]);
  const StereoPair& resonance = pull(node->inputs[2]);
  const StereoPair& shelf = pull(node->inputs[3]);
  const uint16_t flags = flagWord(node);
  if (isControlTick() && !coefficientsCurrent(node, flags, cutoff, resonance, shelf)) {
    updateBiquad(node, flags, cutoff, resonance, shelf);
  }

  StereoPair* w = node->work;
  const BiquadTaps k = biquadTaps(w);
  const int sections = filterSections(flags, kMaxBiquadStageField);
  for (int s = 0; s < sections; ++s) x = biquadSection(x, w[kBqSections + 2 * s], w[kBqSections + 2 * s + 1], k);
  node->output = x;
}

void processStateVariable(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  StereoPair x = pull(node->inputs[0]);
  const StereoPair& cutoff = pull(node->inputs[1]);
  const StereoPair& resonance = pull(node->inputs[2]);
  const uint16_t flags = flagWord(node);
  StereoPair* w = node->work;
  if (isControlTick()) designStateVariable(w, flags, cutoff, resonance);

  const StereoPair tune = w[kSvfTune];
  const StereoPair damp = w[kSvfDamp];
  const int sections = filterSections(flags, kMaxSvfStageField);
  for (int s = 0; s < sections; ++s) {
    StereoPair* section = w + kSvfSections + 3 * s;
    x = stateVariableSection(x, section[0], section[1], section[2], tune, damp, flags);
  }
  node->output = x;
}

// ---- Block routines: the control-tick design once, then each section over
// the block with its state in registers. currentVoice shows the block's
// first sample (a keyed cutoff reads its freq).

// Sections 0..K-1 (their z1, z2 from z) over the block's samples in out,
// section j one sample behind section j - 1, so that their feedback chains
// overlap; each section still sees its input samples in order.
template <int K>
void biquadSkewed(StereoPair* out, int n, StereoPair* z, const BiquadTaps& k) {
  StereoPair z1[K], z2[K];
#pragma GCC unroll 4
  for (int j = 0; j < K; ++j) {
    z1[j] = z[2 * j];
    z2[j] = z[2 * j + 1];
  }
  for (int t = 0; t < n + K - 1; ++t) {
#pragma GCC unroll 4
    for (int j = 0; j < K; ++j) {
      const int s = t - j;
      if (s >= 0 && s < n) out[s] = biquadSection(out[s], z1[j], z2[j], k);
    }
  }
#pragma GCC unroll 4
  for (int j = 0; j < K; ++j) {
    z[2 * j] = z1[j];
    z[2 * j + 1] = z2[j];
  }
}

void blockBiquad(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  if (isControlTick()) {
    const StereoPair cutoff = b.input(1, 0), resonance = b.input(2, 0), shelf = b.input(3, 0);
    if (!coefficientsCurrent(node, flags, cutoff, resonance, shelf))
      updateBiquad(node, flags, cutoff, resonance, shelf);
  }
  StereoPair* w = node->work;
  const BiquadTaps k = biquadTaps(w);
  StereoPair* out = b.output;
  for (int s = 0; s < b.samples; ++s) out[s] = b.input(0, s);
  const int sections = filterSections(flags, kMaxBiquadStageField);
  const int n = b.samples;
  StereoPair* z = w + kBqSections;
  // Four sections at a time while four are left (their states and the taps
  // still fit in registers), then a pair, then one.
  int j = 0;
  for (; j + 3 < sections; j += 4) biquadSkewed<4>(out, n, z + 2 * j, k);
  for (; j + 1 < sections; j += 2) biquadSkewed<2>(out, n, z + 2 * j, k);
  for (; j < sections; ++j) biquadSkewed<1>(out, n, z + 2 * j, k);
  node->output = out[n - 1];
}

void blockStateVariable(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  StereoPair* w = node->work;
  if (isControlTick()) designStateVariable(w, flags, b.input(1, 0), b.input(2, 0));
  const StereoPair tune = w[kSvfTune];
  const StereoPair damp = w[kSvfDamp];
  StereoPair* out = b.output;
  for (int s = 0; s < b.samples; ++s) out[s] = b.input(0, s);
  const int sections = filterSections(flags, kMaxSvfStageField);
  const int n = b.samples;
  StereoPair* z = w + kSvfSections;
  int j = 0;
  // Two sections at a time, the second one sample behind, as for the biquad.
  for (; j + 1 < sections; j += 2) {
    StereoPair* first = z + 3 * j;
    StereoPair* second = first + 3;
    StereoPair low = first[0], high = first[1], band = first[2];
    StereoPair lowNext = second[0], highNext = second[1], bandNext = second[2];
    out[0] = stateVariableSection(out[0], low, high, band, tune, damp, flags);
    for (int s = 1; s < n; ++s) {
      out[s] = stateVariableSection(out[s], low, high, band, tune, damp, flags);
      out[s - 1] = stateVariableSection(out[s - 1], lowNext, highNext, bandNext, tune, damp, flags);
    }
    out[n - 1] = stateVariableSection(out[n - 1], lowNext, highNext, bandNext, tune, damp, flags);
    first[0] = low;
    first[1] = high;
    first[2] = band;
    second[0] = lowNext;
    second[1] = highNext;
    second[2] = bandNext;
  }
  for (; j < sections; ++j) {
    StereoPair* section = z + 3 * j;
    StereoPair low = section[0], high = section[1], band = section[2];
    for (int s = 0; s < n; ++s) out[s] = stateVariableSection(out[s], low, high, band, tune, damp, flags);
    section[0] = low;
    section[1] = high;
    section[2] = band;
  }
  node->output = out[n - 1];
}

}  // namespace

// Field 0 gives one section, 1 gives two, 3 gives six, up to the caller's limit.
int filterSections(uint16_t flags, int maxStageField) {
  int field = fieldValue(flags, kStagesField);
  if (field > maxStageField) field = maxStageField;
  return field == 0 ? 1 : 2 * field;
}

StereoPair cutoffFromInput(StereoPair x, uint16_t flags) {
  // Keyed wins over squared and ignores x. The voice frequency is in cycles per sample, so
  // doubling it expresses it as a fraction of half the sample rate.
  if (flags & kCutoffKeyed) return dspConst[kTwo] * currentVoice->param[kParamFreq];
  if (flags & kCutoffSquared) return clampPair(x * x, zeroPair(), dspConst[kBelowOne]);
  // x = 0.5 gives 1 / 2^5 = 0.03125. The cap keeps x = 1 just below half the sample rate, where
  // the biquad's sn would fall to zero and take its damping term with it.
  return pairMin(dspConst[kOne] / fastExp2((dspConst[kOne] - x) * dspConst[kTen]), dspConst[kBelowOne]);
}

void registerFilterNodes(NodeTypeTables& t) {
  setProcess(t, kBiquad, processBiquad);
  setProcess(t, kStateVariableFilter, processStateVariable);
  setBlock(t, kBiquad, blockBiquad, false);
  setBlock(t, kStateVariableFilter, blockStateVariable, false);
}

}  // namespace synth
