// Envelope (type 5): lane-wise stage machine. The release step runs before the
// stage logic, so a lane released mid-attack moves on its release slope at once.
// Rates are computed at stage transitions only; the gain on control ticks.
#include "synth/nodes/envelope.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/block_lanes.h"

namespace synth {

namespace {

// Each stereo lane runs its own attack, decay, sustain and release, with masks choosing which
// lanes a step changes. The voice's trigger and gate start the attack and release, and the stage,
// level and slopes persist in the node's work pairs from sample to sample. knobRate turns each
// time input into a per-sample rate when its stage begins, so later knob moves wait for the next
// transition.
const StereoPair kAttack = {{0.5, 0.5}};
const StereoPair kDecay = {{1.0, 1.0}};
const StereoPair kSustain = {{2.0, 2.0}};
// Must stay above kSustain: the release test treats every stage up to kSustain as not yet
// released.
const StereoPair kRelease = {{10.0, 10.0}};

// One sample of the stage machine, after the control-tick gain; sets active
// and output. Both the per-sample and the block routine run it.
inline void envelopeStep(SynthNode* node, bool exponential, const StereoPair& attackTime, const StereoPair& decayTime,
                         const StereoPair& sustainIn, const StereoPair& releaseTime, const StereoPair& triggerParam,
                         const StereoPair& gateParam) {
  const StereoPair one = dspConst[kOne];
  const StereoPair half = dspConst[kHalf];
  const StereoPair endThreshold = dspConst[kEnvelopeEndLevel];  // 2^-16
  StereoPair* w = node->work;
  StereoPair& stage = w[kEnvStage];
  StereoPair& level = w[kEnvLevel];
  StereoPair& step = w[kEnvStep];
  StereoPair& factor = w[kEnvFactor];
  StereoPair& progress = w[kEnvProgress];

  const StereoPair trigger = cmpGe(triggerParam, half);
  if (!isZero(trigger)) {
    stage = select(trigger, kAttack, stage);
    level = pairAndNot(trigger, level);
    step = select(trigger, knobRate(attackTime), step);
  }

  const StereoPair gateLow = cmpLt(gateParam, half);
  const StereoPair releaseStart = pairAnd(cmpLe(stage, kSustain), gateLow);
  if (!isZero(releaseStart)) {
    stage = select(releaseStart, kRelease, stage);
    StereoPair r = knobRate(releaseTime);
    step = select(releaseStart, r * level, step);
    factor = select(releaseStart, fastExp2(r * dspConst[kMinusTen]), factor);
  }

  StereoPair released = exponential ? factor * level : pairMax(level - step, zeroPair());
  level = select(gateLow, released, level);

  const StereoPair sus = pairMax(sustainIn, zeroPair());
  const StereoPair inSustain = cmpEq(stage, kSustain);
  if (_mm_movemask_pd(inSustain.v) == 3) {
    level = sus;
  } else {
    const StereoPair inDecay = cmpEq(stage, kDecay);
    if (exponential) {
      progress = select(inDecay, factor * progress, progress);
      level = select(inDecay, (one - sus) * progress + sus, level);
    } else {
      level = select(inDecay, pairMax(level - step, sus), level);
    }
    stage = select(pairAnd(inDecay, cmpLe(level, sus + endThreshold)), kSustain, stage);

    const StereoPair inAttack = cmpEq(stage, kAttack);
    level = select(inAttack, pairMin(level + step, one), level);

    const StereoPair decayStart = pairAnd(inAttack, cmpEq(level, one));
    if (!isZero(decayStart)) {
      stage = select(decayStart, kDecay, stage);
      StereoPair d = knobRate(decayTime);
      step = select(decayStart, (one - sus) * d, step);
      factor = select(decayStart, fastExp2(d * dspConst[kMinusTen]), factor);
      progress = select(decayStart, one, progress);
    }
  }

  node->active = pairOr(cmpEq(stage, kAttack), cmpLt(endThreshold, level));
  node->output = w[kEnvGain] * level;
}

void envelopeControl(SynthNode* node, uint16_t flags, const StereoPair& levelIn) {
  node->work[kEnvGain] = (flags & kEnvLevelKnob) ? levelGain(levelIn) : levelIn;
}

void processEnvelope(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& attackTime = pull(node->inputs[0]);
  const StereoPair& decayTime = pull(node->inputs[1]);
  const StereoPair& sustainIn = pull(node->inputs[2]);
  const StereoPair& releaseTime = pull(node->inputs[3]);
  const StereoPair& levelIn = pull(node->inputs[4]);
  const uint16_t flags = flagWord(node);
  if (isControlTick()) envelopeControl(node, flags, levelIn);
  envelopeStep(node, flags & kEnvExponential, attackTime, decayTime, sustainIn, releaseTime,
               currentVoice->param[kParamTrigger], currentVoice->param[kParamGate]);
}

bool bothLanes(StereoPair mask) { return _mm_movemask_pd(mask.v) == 3; }
// The two lane bits of sample s in a word of per-sample lane masks.
uint32_t laneBits(uint32_t word, int s) { return (word >> (2 * s)) & 3; }

// A block runs in stretches over which the stage machine reduces to a few
// lines: both lanes in one stage, no trigger, and (but in a release) the
// gate high in both lanes. There envelopeStep's other selects keep what they
// are given, so the stretch computes only the level, active and output
// lines below. Any other sample runs envelopeStep itself. Each stretch
// starts at sample s and returns the first sample it did not compute.
struct EnvelopeBlock {
  NodeBlock& b;
  bool exponential;
  // Lane masks of sample s in bits 2s, 2s + 1: the trigger's, the low gate's.
  uint32_t triggers;
  uint32_t lowGates;
  uint32_t allLanes;  // both lane bits of every sample of the block

  bool untriggered(int s) const { return laneBits(triggers, s) == 0; }
  bool quiet(int s) const { return laneBits(triggers | lowGates, s) == 0; }  // no trigger, gate high
  bool gateAllLow(int s) const { return laneBits(lowGates, s) == 3; }
};

// The level climbs by its step; the stretch ends before a sample in which a
// lane reaches 1, where envelopeStep starts the decay.
int attackStretch(const EnvelopeBlock& e, int s) {
  StereoPair* w = e.b.node->work;
  const StereoPair one = dspConst[kOne];
  const StereoPair step = w[kEnvStep], gain = w[kEnvGain];
  StereoPair level = w[kEnvLevel];
  for (; s < e.b.samples && e.quiet(s); ++s) {
    const StereoPair next = pairMin(level + step, one);
    if (!isZero(cmpEq(next, one))) break;
    level = next;
    e.b.active[s] = allBitsSet();  // the attack stage sounds whatever the level
    e.b.output[s] = gain * level;
  }
  w[kEnvLevel] = level;
  return s;
}

// The decay and, per lane, the move to sustain; ends when a lane has moved.
int decayStretch(const EnvelopeBlock& e, int s) {
  StereoPair* w = e.b.node->work;
  const StereoPair one = dspConst[kOne];
  const StereoPair endThreshold = dspConst[kEnvelopeEndLevel];
  StereoPair stage = w[kEnvStage], level = w[kEnvLevel], progress = w[kEnvProgress];
  const StereoPair step = w[kEnvStep], factor = w[kEnvFactor], gain = w[kEnvGain];
  for (; s < e.b.samples && e.quiet(s) && bothLanes(cmpEq(stage, kDecay)); ++s) {
    const StereoPair sus = pairMax(e.b.input(2, s), zeroPair());
    if (e.exponential) {
      progress = factor * progress;
      level = (one - sus) * progress + sus;
    } else {
      level = pairMax(level - step, sus);
    }
    stage = select(cmpLe(level, sus + endThreshold), kSustain, stage);
    e.b.active[s] = cmpLt(endThreshold, level);
    e.b.output[s] = gain * level;
  }
  w[kEnvStage] = stage;
  w[kEnvLevel] = level;
  w[kEnvProgress] = progress;
  return s;
}

// The level is the sustain input; a held one gives one value for a whole quiet block.
int sustainStretch(const EnvelopeBlock& e, int s) {
  StereoPair* w = e.b.node->work;
  const StereoPair endThreshold = dspConst[kEnvelopeEndLevel];
  const StereoPair gain = w[kEnvGain];
  StereoPair level = w[kEnvLevel];
  if (s == 0 && (e.triggers | e.lowGates) == 0 && e.b.in[2].outMask == 0) {
    level = pairMax(e.b.input(2, 0), zeroPair());
    const StereoPair active = cmpLt(endThreshold, level);
    const StereoPair output = gain * level;
    eachSample(e.b.samples, [&](int i) {
      e.b.active[i] = active;
      e.b.output[i] = output;
    });
    s = e.b.samples;
  }
  for (; s < e.b.samples && e.quiet(s); ++s) {
    level = pairMax(e.b.input(2, s), zeroPair());
    e.b.active[s] = cmpLt(endThreshold, level);
    e.b.output[s] = gain * level;
  }
  w[kEnvLevel] = level;
  return s;
}

// The level falls where the gate is low; a release never restarts itself.
int releaseStretch(const EnvelopeBlock& e, int s) {
  StereoPair* w = e.b.node->work;
  const StereoPair half = dspConst[kHalf];
  const StereoPair endThreshold = dspConst[kEnvelopeEndLevel];
  const StereoPair step = w[kEnvStep], factor = w[kEnvFactor], gain = w[kEnvGain];
  StereoPair level = w[kEnvLevel];
  auto sample = [&](int i, bool gateAllLow) {
    const StereoPair released = e.exponential ? factor * level : pairMax(level - step, zeroPair());
    // A gate low in both lanes selects the released level in both.
    level = gateAllLow ? released : select(cmpLt(e.b.voiceParam(i, kParamGate), half), released, level);
    e.b.active[i] = cmpLt(endThreshold, level);
    e.b.output[i] = gain * level;
  };
  if (s == 0 && e.triggers == 0 && e.lowGates == e.allLanes) {
    eachSample(e.b.samples, [&](int i) { sample(i, true); });
    s = e.b.samples;
  }
  for (; s < e.b.samples && e.untriggered(s); ++s) sample(s, e.gateAllLow(s));
  w[kEnvLevel] = level;
  return s;
}

void blockEnvelope(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  if (isControlTick()) envelopeControl(node, flags, b.input(4, 0));
  const StereoPair half = dspConst[kHalf];
  EnvelopeBlock e{b, (flags & kEnvExponential) != 0, 0, 0, 0};
  // Most blocks have no trigger and one gate throughout: the masks are
  // gathered lane-wise first, sample by sample only when they differ.
  e.allLanes = b.samples == 16 ? ~0u : (1u << (2 * b.samples)) - 1;
  StereoPair anyTrigger = zeroPair(), anyLow = zeroPair(), allLow = allBitsSet();
  eachSample(b.samples, [&](int s) {
    const StereoPair gateLow = cmpLt(b.voiceParam(s, kParamGate), half);
    anyTrigger = pairOr(anyTrigger, cmpGe(b.voiceParam(s, kParamTrigger), half));
    anyLow = pairOr(anyLow, gateLow);
    allLow = pairAnd(allLow, gateLow);
  });
  if (isZero(anyTrigger) && (isZero(anyLow) || bothLanes(allLow))) {
    e.lowGates = isZero(anyLow) ? 0 : e.allLanes;
  } else {
    for (int s = 0; s < b.samples; ++s) {
      const auto lanes = [&](StereoPair mask) { return static_cast<uint32_t>(_mm_movemask_pd(mask.v)) << (2 * s); };
      e.triggers |= lanes(cmpGe(b.voiceParam(s, kParamTrigger), half));
      e.lowGates |= lanes(cmpLt(b.voiceParam(s, kParamGate), half));
    }
  }
  StereoPair* w = node->work;
  for (int s = 0; s < b.samples;) {
    int end = s;
    const StereoPair stage = w[kEnvStage];
    if (e.quiet(s)) {
      if (bothLanes(cmpEq(stage, kAttack))) {
        end = attackStretch(e, s);
      } else if (bothLanes(cmpEq(stage, kDecay))) {
        end = decayStretch(e, s);
      } else if (bothLanes(cmpEq(stage, kSustain))) {
        end = sustainStretch(e, s);
      }
    }
    if (e.untriggered(s) && bothLanes(cmpEq(stage, kRelease))) end = releaseStretch(e, s);
    if (end == s) {
      envelopeStep(node, e.exponential, b.input(0, s), b.input(1, s), b.input(2, s), b.input(3, s),
                   b.voiceParam(s, kParamTrigger), b.voiceParam(s, kParamGate));
      b.output[s] = node->output;
      b.active[s] = node->active;
      end = s + 1;
    }
    s = end;
  }
  node->output = b.output[b.samples - 1];
  node->active = b.active[b.samples - 1];
}

}  // namespace

// Returns a rate in (0, 1] whose inverse is the stage length in samples. Zero or negative input
// gives 1, a single-sample stage; for long times, doubling the knob lasts about eight times
// longer.
StereoPair knobRate(StereoPair x) {
  StereoPair m = pairMax(x, zeroPair());
  return dspConst[kOne] / (dspConst[kOne] + dspConst[kEnvelopeRateCurve] * m * m * m);
}

void registerEnvelopeNodes(NodeTypeTables& t) {
  setProcess(t, kEnvelope, processEnvelope);
  setBlock(t, kEnvelope, blockEnvelope, true);
}

}  // namespace synth
