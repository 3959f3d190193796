// Dynamics. The gain exponential is computed only in samples where some lane
// is past its threshold in the ratio's direction.
#include "synth/nodes/dynamics.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

namespace {

// 0.01^(1 / (time x 5644.796875 x scale)): 99 % of a level step in that many samples.
StereoPair smoothingCoef(StereoPair time, StereoPair scale) {
  const StereoPair samples = pairMax(time, dspConst[kSilenceThreshold]) * dspConst[kDynamicsTimeScale] * scale;
  return fastExp2(dspConst[kLnHundredth] / samples * dspConst[kInverseLn2]);
}

// The control values are a pure function of inputs 2..5, so they are computed
// again only when one of those inputs changed its bits (or on the first tick).
void dynamicsControl(SynthNode* node, const StereoPair* in) {
  StereoPair* w = node->work;
  const bool first = isZero(w[kDynControlReady]);
  bool same = !first;
  for (int k = 2; k < 6; ++k) {
    same = same && sameBits(in[k], w[kDynControlIn + k - 2]);
    w[kDynControlIn + k - 2] = in[k];
  }
  if (same) return;
  w[kDynControlReady] = allBitsSet();
  w[kDynAttackCoef] = smoothingCoef(in[4], dspConst[kOne]);
  w[kDynReleaseCoef] = smoothingCoef(in[5], dspConst[kTen]);
  w[kDynRatio] = fastExp2(in[3] * dspConst[kStepsPerDoubling]);
  w[kDynThreshold] = (in[2] - dspConst[kThreeQuarters]) * dspConst[kSevenBitScale];
}

// The detector level of a sample, in level units.
inline StereoPair detectorLevel(StereoPair detector) {
  return dspConst[kStepsPerDoubling] * fastLog2(pairAbs(detector) + dspConst[kSilenceThreshold]);
}

// The smoothed level after a sample with detector level `level`.
inline StereoPair smoothLevel(const StereoPair* w, StereoPair env, StereoPair level) {
  const StereoPair coef = select(cmpLt(env, level), w[kDynAttackCoef], w[kDynReleaseCoef]);
  return coef * (env - level) + level;
}

// The signal scaled by the gain for the smoothed level `env`.
inline StereoPair applyGain(const StereoPair* w, StereoPair signal, StereoPair env) {
  const StereoPair one = dspConst[kOne];
  const StereoPair over = env - w[kDynThreshold];
  const StereoPair ratio = w[kDynRatio];
  // Compressor lanes act above the threshold, expander lanes below it.
  const StereoPair differ = pairXor(cmpGt(over, zeroPair()), cmpLe(ratio, one));
  const StereoPair cond = pairXor(differ, allBitsSet());
  StereoPair g = one;
  if (!isZero(cond)) g = select(cond, fastExp2((ratio - one) * over / dspConst[kStepsPerDoubling]), one);
  return signal * g;
}

StereoPair dynamicsStep(SynthNode* node, StereoPair signal, StereoPair detector) {
  StereoPair* w = node->work;
  w[kDynEnv] = smoothLevel(w, w[kDynEnv], detectorLevel(detector));
  return applyGain(w, signal, w[kDynEnv]);
}

void processDynamics(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  StereoPair in[6];
  for (int k = 0; k < 6; ++k) in[k] = pull(node->inputs[k]);
  if (isControlTick()) dynamicsControl(node, in);
  node->output = dynamicsStep(node, in[0], in[1]);
}

// The block routine in three passes: the detector levels (independent of
// one another), the smoothing chain with its state in a register, then the
// gains; per sample the same operations as dynamicsStep.
void blockDynamics(NodeBlock& b) {
  StereoPair* w = b.node->work;
  if (isControlTick()) {
    StereoPair in[6];
    for (int k = 0; k < 6; ++k) in[k] = b.input(k, 0);
    dynamicsControl(b.node, in);
  }
  StereoPair env[kControlPeriod];
  for (int s = 0; s < b.samples; ++s) env[s] = detectorLevel(b.input(1, s));
  StereoPair level = w[kDynEnv];
  for (int s = 0; s < b.samples; ++s) env[s] = level = smoothLevel(w, level, env[s]);
  w[kDynEnv] = level;
  for (int s = 0; s < b.samples; ++s) b.output[s] = applyGain(w, b.input(0, s), env[s]);
  b.node->output = b.output[b.samples - 1];
}

}  // namespace

void registerDynamicsNodes(NodeTypeTables& t) {
  setProcess(t, kDynamics, processDynamics);
  setBlock(t, kDynamics, blockDynamics, false);
}

}  // namespace synth
