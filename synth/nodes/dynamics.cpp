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

StereoPair dynamicsStep(SynthNode* node, StereoPair signal, StereoPair detector) {
  StereoPair* w = node->work;
  const StereoPair one = dspConst[kOne];

  const StereoPair level = dspConst[kStepsPerDoubling] * fastLog2(pairAbs(detector) + dspConst[kSilenceThreshold]);
  StereoPair& env = w[kDynEnv];
  const StereoPair coef = select(cmpLt(env, level), w[kDynAttackCoef], w[kDynReleaseCoef]);
  env = coef * (env - level) + level;

  const StereoPair over = env - w[kDynThreshold];
  const StereoPair ratio = w[kDynRatio];
  // Compressor lanes act above the threshold, expander lanes below it.
  const StereoPair differ = pairXor(cmpGt(over, zeroPair()), cmpLe(ratio, one));
  const StereoPair cond = pairXor(differ, allBitsSet());
  StereoPair g = one;
  if (!isZero(cond)) g = select(cond, fastExp2((ratio - one) * over / dspConst[kStepsPerDoubling]), one);
  return signal * g;
}

void processDynamics(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  StereoPair in[6];
  for (int k = 0; k < 6; ++k) in[k] = pull(node->inputs[k]);
  if (isControlTick()) dynamicsControl(node, in);
  node->output = dynamicsStep(node, in[0], in[1]);
}

void blockDynamics(NodeBlock& b) {
  if (isControlTick()) {
    StereoPair in[6];
    for (int k = 0; k < 6; ++k) in[k] = b.input(k, 0);
    dynamicsControl(b.node, in);
  }
  for (int s = 0; s < b.samples; ++s) b.output[s] = dynamicsStep(b.node, b.input(0, s), b.input(1, s));
  b.node->output = b.output[b.samples - 1];
}

}  // namespace

void registerDynamicsNodes(NodeTypeTables& t) {
  setProcess(t, kDynamics, processDynamics);
  setBlock(t, kDynamics, blockDynamics, false);
}

}  // namespace synth
