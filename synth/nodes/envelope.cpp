// Envelope (type 5): lane-wise stage machine. The release step runs before the
// stage logic, so a lane released mid-attack moves on its release slope at once.
// Rates are computed at stage transitions only; the gain on control ticks.
#include "synth/nodes/envelope.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

namespace {

const StereoPair kAttack = {{0.5, 0.5}};
const StereoPair kDecay = {{1.0, 1.0}};
const StereoPair kSustain = {{2.0, 2.0}};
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

// A block that stays in one stage: with no trigger in it, a sustain with the
// gate held and a release change nothing but the level, and envelopeStep
// reduces to the level, active and output lines below (its other selects
// keep what they are given).
bool blockInSustainOrRelease(NodeBlock& b, bool exponential) {
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  const StereoPair half = dspConst[kHalf];
  const StereoPair endThreshold = dspConst[kEnvelopeEndLevel];
  bool triggered = false;
  bool gateLow = false;
  for (int s = 0; s < b.samples; ++s) {
    triggered = triggered || !isZero(cmpGe(b.voiceParam(s, kParamTrigger), half));
    gateLow = gateLow || !isZero(cmpLt(b.voiceParam(s, kParamGate), half));
  }
  if (triggered) return false;
  const StereoPair gain = w[kEnvGain];
  StereoPair level = w[kEnvLevel];
  if (bothLanes(cmpEq(w[kEnvStage], kSustain)) && !gateLow) {
    for (int s = 0; s < b.samples; ++s) {
      level = pairMax(b.input(2, s), zeroPair());
      b.active[s] = cmpLt(endThreshold, level);
      b.output[s] = gain * level;
    }
  } else if (bothLanes(cmpEq(w[kEnvStage], kRelease))) {
    const StereoPair step = w[kEnvStep];
    const StereoPair factor = w[kEnvFactor];
    for (int s = 0; s < b.samples; ++s) {
      StereoPair released = exponential ? factor * level : pairMax(level - step, zeroPair());
      level = select(cmpLt(b.voiceParam(s, kParamGate), half), released, level);
      b.active[s] = cmpLt(endThreshold, level);
      b.output[s] = gain * level;
    }
  } else {
    return false;
  }
  w[kEnvLevel] = level;
  node->output = b.output[b.samples - 1];
  node->active = b.active[b.samples - 1];
  return true;
}

// Samples of a decay with no trigger and the gate held, from the block's
// start while both lanes are still decaying: envelopeStep reduces to the
// decay lines and the move to sustain. Returns the first sample not done.
int decaySamples(NodeBlock& b, bool exponential) {
  SynthNode* node = b.node;
  StereoPair* w = node->work;
  const StereoPair one = dspConst[kOne];
  const StereoPair half = dspConst[kHalf];
  const StereoPair endThreshold = dspConst[kEnvelopeEndLevel];
  for (int s = 0; s < b.samples; ++s) {
    if (!isZero(cmpGe(b.voiceParam(s, kParamTrigger), half)) || !isZero(cmpLt(b.voiceParam(s, kParamGate), half))) {
      return 0;
    }
  }
  StereoPair stage = w[kEnvStage], level = w[kEnvLevel], progress = w[kEnvProgress];
  const StereoPair step = w[kEnvStep], factor = w[kEnvFactor], gain = w[kEnvGain];
  int s = 0;
  for (; s < b.samples && bothLanes(cmpEq(stage, kDecay)); ++s) {
    const StereoPair sus = pairMax(b.input(2, s), zeroPair());
    if (exponential) {
      progress = factor * progress;
      level = (one - sus) * progress + sus;
    } else {
      level = pairMax(level - step, sus);
    }
    stage = select(cmpLe(level, sus + endThreshold), kSustain, stage);
    b.active[s] = cmpLt(endThreshold, level);
    b.output[s] = gain * level;
  }
  w[kEnvStage] = stage;
  w[kEnvLevel] = level;
  w[kEnvProgress] = progress;
  return s;
}

void blockEnvelope(NodeBlock& b) {
  SynthNode* node = b.node;
  const uint16_t flags = flagWord(node);
  if (isControlTick()) envelopeControl(node, flags, b.input(4, 0));
  const bool exponential = flags & kEnvExponential;
  if (blockInSustainOrRelease(b, exponential)) return;
  const int from = bothLanes(cmpEq(node->work[kEnvStage], kDecay)) ? decaySamples(b, exponential) : 0;
  if (from == b.samples) {
    node->output = b.output[b.samples - 1];
    node->active = b.active[b.samples - 1];
    return;
  }
  for (int s = from; s < b.samples; ++s) {
    envelopeStep(node, exponential, b.input(0, s), b.input(1, s), b.input(2, s), b.input(3, s),
                 b.voiceParam(s, kParamTrigger), b.voiceParam(s, kParamGate));
    b.output[s] = node->output;
    b.active[s] = node->active;
  }
}

}  // namespace

StereoPair knobRate(StereoPair x) {
  StereoPair m = pairMax(x, zeroPair());
  return dspConst[kOne] / (dspConst[kOne] + dspConst[kEnvelopeRateCurve] * m * m * m);
}

void registerEnvelopeNodes(NodeTypeTables& t) {
  setProcess(t, kEnvelope, processEnvelope);
  setBlock(t, kEnvelope, blockEnvelope, true);
}

}  // namespace synth
