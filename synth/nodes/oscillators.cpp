// Lfo (type 6) and Oscillator (type 7): phase accumulators read through one
// waveform routine with ten shapes. Render thread only; pitch and rate
// conversions run on control ticks, the per-sample path is lane-wise selects.
#include "synth/nodes/oscillators.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

static_assert(kOscInitDone >= kOscSlots + kPhaseSlotCount * kPhaseSlotPairs && kOscInitDone < kWorkPairs);

namespace {

struct WaveContext {
  StereoPair g;     // width limited to [e, 1 - e]
  StereoPair twoH;  // 2 / e: pulse edges last one step (set by the pulse shapes only)
};

// Triangle from -1 at v = 0 up to +1 at v = g and back to -1 at v = 1.
StereoPair tri(StereoPair v, const WaveContext& c) {
  const StereoPair one = dspConst[kOne];
  // One division with the operands chosen per lane: the same quotient as
  // dividing both ways and choosing afterwards.
  const StereoPair fallingLane = cmpLt(c.g, v);
  StereoPair q = select(fallingLane, one - v, v) / select(fallingLane, one - c.g, c.g);
  return dspConst[kTwo] * q - one;
}

// Band-limited-edge pulse, shifted by 1 - 2g so that its mean is zero.
StereoPair pulse(StereoPair v, const WaveContext& c) {
  const StereoPair one = dspConst[kOne];
  const StereoPair minusOne = dspConst[kMinusOne];
  StereoPair fall = pairMax(c.twoH * (c.g - v) + one, minusOne);
  StereoPair rise = pairMin(c.twoH * v - one, one);
  return (one - dspConst[kTwo] * c.g) + select(cmpLt(c.g, v), fall, rise);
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

// The value of a shape other than smooth random (8) at wrapped phase t with
// step e; kNoShape for the shapes without a waveform.
constexpr int kNoShape = -1;
template <int kShape>
inline StereoPair shapeValue(StereoPair t, StereoPair e, StereoPair offset, StereoPair width) {
  const StereoPair one = dspConst[kOne];
  WaveContext c;
  c.g = pairMax(e, pairMin(one - e, width));
  // 2 / e is needed by the pulse shapes only; the division is costly per sample.
  auto edgeSlope = [&] {
    StereoPair h = one / e;
    c.twoH = h + h;
  };
  if constexpr (kShape == 0) {  // sine burst over the first w' of the cycle
    StereoPair burst = pairMax(e, pairMin(one, width));
    // A whole-cycle burst divides by exactly 1.0, which leaves t as it is.
    StereoPair u = _mm_movemask_pd(cmpEq(burst, one).v) == 3 ? t : t / burst;
    StereoPair s = fastSin(u * dspConst[kTwoPi]);
    return pairAnd(cmpLt(t, burst), s);
  } else if constexpr (kShape == 1) {  // saw, falling when the width is below one half
    StereoPair d = dspConst[kTwo] * t - one;
    return select(cmpLe(dspConst[kHalf], c.g), d, pairNeg(d));
  } else if constexpr (kShape == 2) {
    return select(cmpLt(t, c.g), one, dspConst[kMinusOne]);
  } else if constexpr (kShape == 3) {
    return tri(t, c);
  } else if constexpr (kShape == 4) {
    edgeSlope();
    return pulse(t, c);
  } else if constexpr (kShape == 5) {
    return tri(t, c) + tri(wrap(t - offset), c);
  } else if constexpr (kShape == 6) {
    edgeSlope();
    return pulse(t, c) + pulse(wrap(t - offset), c);
  } else if constexpr (kShape == 9) {
    return tri(chirpPhase(t), c);
  } else {
    static_assert(kShape == kNoShape);
    return zeroPair();
  }
}

// Unison voices 0 to extraVoices of a block, one voice after the other: the
// phase work of renderWaveform per sample, the values added to sums[s] in
// voice order (or stored, for the Lfo's single voice), the last voice's cycle
// starts to actives[s]. fmHalf[s] is the sample's extra step (kOscFm).
template <int kShape, bool kSum>
void blockVoices(NodeBlock& b, int extraVoices, const StereoPair* fmHalf, StereoPair* sums, StereoPair* actives) {
  SynthNode* node = b.node;
  StereoPair increment = node->work[kOscIncrement];
  const BlockInput offsets = b.in[1];
  const BlockInput widths = b.in[2];
  const int samples = b.samples;
  for (int i = 0; i <= extraVoices; ++i) {
    if (i > 0) increment *= dspConst[kDetuneFactor];
    StereoPair* slot = phaseSlot(node, i);
    StereoPair phase = slot[kSlotPhase];
    StereoPair lastT = slot[kSlotLastT];
    const bool last = i == extraVoices;
    for (int s = 0; s < samples; ++s) {
      const StereoPair offset = offsets.output[static_cast<uint32_t>(s) & offsets.outMask];
      const StereoPair t = wrap(offset + phase);
      if (last) actives[s] = cmpLt(t, lastT);
      lastT = t;
      const StereoPair e = fmHalf[s] + increment;
      phase += e;
      const StereoPair v = shapeValue<kShape>(t, e, offset, widths.output[static_cast<uint32_t>(s) & widths.outMask]);
      if constexpr (kSum) {
        sums[s] += v;
      } else {
        sums[s] = v;
      }
    }
    slot[kSlotPhase] = phase;
    slot[kSlotLastT] = lastT;
  }
}

// False for the smooth-random shape, whose noise must be drawn sample after
// sample; the caller runs it through renderWaveform.
template <bool kSum>
bool blockShape(uint16_t flags, NodeBlock& b, int extraVoices, const StereoPair* fmHalf, StereoPair* sums,
                StereoPair* actives) {
  switch (flags & kShapeMask) {
    case 0:
      blockVoices<0, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    case 1:
      blockVoices<1, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    case 2:
      blockVoices<2, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    case 3:
      blockVoices<3, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    case 4:
      blockVoices<4, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    case 5:
      blockVoices<5, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    case 6:
      blockVoices<6, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    case kSmoothRandomShape:
      return false;
    case 9:
      blockVoices<9, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
    default:
      blockVoices<kNoShape, kSum>(b, extraVoices, fmHalf, sums, actives);
      return true;
  }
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

void blockLfo(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  if (isControlTick()) lfoControl(node, flags, b.input(0, 0));
  StereoPair fmHalf[kControlPeriod];
  for (int s = 0; s < b.samples; ++s) fmHalf[s] = node->work[kOscFm];
  if (blockShape<false>(flags, b, 0, fmHalf, b.output, b.active)) {
    for (int s = 0; s < b.samples; ++s) b.output[s] = lfoLevel(flags, b.output[s], b.input(3, s));
  } else {
    for (int s = 0; s < b.samples; ++s) {
      b.output[s] = lfoLevel(flags, renderWaveform(node, flags, 0, b.input(1, s), b.input(2, s)), b.input(3, s));
      b.active[s] = node->active;
    }
  }
  node->output = b.output[b.samples - 1];
  node->active = b.active[b.samples - 1];
}

void blockOscillator(NodeBlock& b) {
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  const uint16_t flags = flagWord(node);
  const int extraVoices = unisonVoices(flags);
  // The control-tick work reads no fm, so it may run before the fm of sample 0 is stored.
  if (isControlTick()) oscillatorControl(node, flags, b.voiceParam(0, kParamFreq), b.input(3, 0), b.input(4, 0));
  StereoPair fmHalf[kControlPeriod];
  for (int s = 0; s < b.samples; ++s) {
    fmHalf[s] = b.input(0, s) * dspConst[kHalf];
    b.output[s] = zeroPair();
  }
  if (blockShape<true>(flags, b, extraVoices, fmHalf, b.output, b.active)) {
    w[kOscFm] = fmHalf[b.samples - 1];
  } else {
    for (int s = 0; s < b.samples; ++s) {
      w[kOscFm] = fmHalf[s];
      const StereoPair increment = w[kOscIncrement];
      StereoPair sum = zeroPair();
      for (int i = 0; i <= extraVoices; ++i) sum += renderWaveform(node, flags, i, b.input(1, s), b.input(2, s));
      w[kOscIncrement] = increment;
      b.output[s] = sum;
      b.active[s] = node->active;
    }
  }
  for (int s = 0; s < b.samples; ++s) b.output[s] = b.input(5, s) * b.output[s];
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
  setBlock(t, kLfo, blockLfo, true);
  setBlock(t, kOscillator, blockOscillator, true);
}

}  // namespace synth
