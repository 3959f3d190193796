// Simple node types: products and sums, add, crossfade, pan, the wake switch,
// voice output and activity gate, controller and voice-parameter readers, and
// the per-note random value. Render thread only; no allocation.
#include "synth/nodes/simple_nodes.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/block_lanes.h"
#include "synth/voice_blocks.h"

namespace synth {

namespace {

void processMultiply(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& a = pull(node->inputs[0]);
  const StereoPair& b = pull(node->inputs[1]);
  node->output = b * a;
}

// Inputs are called and added from the last to the first.
void processMix(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  StereoPair sum = zeroPair();
  for (int k = node->inputCount - 1; k >= 0; --k) sum += pull(node->inputs[k]);
  node->output = sum;
}

void processAdd(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& a = pull(node->inputs[0]);
  const StereoPair& b = pull(node->inputs[1]);
  node->output = b + a;
}

// Position 0 gives input 0, 1 gives input 1; not clamped.
void processCrossfade(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& a = pull(node->inputs[0]);
  const StereoPair& b = pull(node->inputs[1]);
  const StereoPair& position = pull(node->inputs[2]);
  node->output = (b - a) * position + a;
}

// work[0] = panGains (left, right), refreshed on control ticks.
void processPan(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& signal = pull(node->inputs[0]);
  const StereoPair& position = pull(node->inputs[1]);
  if (isControlTick()) {
    StereoPair p = clampPair(position, zeroPair(), dspConst[kOne]);
    // Left gain from the right lane of the position, right gain from the left lane.
    StereoPair swapped = {_mm_shuffle_pd(p.v, p.v, 1)};
    StereoPair oneMinus = dspConst[kOne] - swapped;
    node->work[0] = pairSqrt({_mm_move_sd(swapped.v, oneMinus.v)});
  }
  node->output = signal * node->work[0];
}

// work[0] = wakeMask, work[1] = wakeLevel. The level update is outside the
// memo on purpose: a wake node read twice in a sample moves its level twice.
void processWake(SynthNode* node) {
  StereoPair& wakeMask = node->work[0];
  StereoPair& wakeLevel = node->work[1];
  if (isZero(wakeMask)) return;
  // What this wake reads is read only while it is awake (voice blocks rely on it).
  const PullGuard enclosing = pullGuard;
  if (enclosing.wake == nullptr && enclosing.depth == 0) {
    pullGuard.wake = node;
  } else {
    ++pullGuard.depth;
  }
  processMultiply(node);
  pullGuard = enclosing;
  StereoPair magnitude = pairAbs(node->output);
  wakeLevel = (wakeLevel - magnitude) * dspConst[kSlowPole] + magnitude;
  wakeMask = cmpLt(dspConst[kSilenceThreshold], wakeLevel);
}

void processVoiceOutput(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& signal = pull(node->inputs[0]);
  const StereoPair& amplitude = pull(node->inputs[1]);
  const StereoPair& activity = pull(node->inputs[2]);
  node->output = amplitude * signal;
  node->active = cmpNe(activity, zeroPair());  // NaN counts as sounding, -0.0 as silent
}

void processActiveGate(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  SynthNode* input = node->inputs[0];
  input->process(input);
  node->output = pairAnd(cmpNe(input->active, zeroPair()), dspConst[kOne]);
}

// No memo test; the scale input is read but never called (it is a constant).
void processController(SynthNode* node) { node->output = controllerValues[flagWord(node)] * peek(node, 0); }

// Draws once: keeps its first non-zero product for the node's lifetime.
void processRandomHold(SynthNode* node) {
  if (!isZero(node->output)) return;
  ++pullGuard.depth;
  const StereoPair& range = pull(node->inputs[0]);
  --pullGuard.depth;
  node->output = noise() * range;
}

// Types 65..70 read freq, pitch, velocity, trigger, gate, spare of currentVoice.
void processVoiceParam(SynthNode* node) { node->output = currentVoice->param[node->type - kVoiceFreq] * peek(node, 0); }

// ---- Block routines: the same arithmetic over a block of samples ----

void blockMultiply(NodeBlock& b) {
  withLanes<2>(b.in, [&](auto x, auto y) { eachSample(b.samples, [&](int s) { b.output[s] = y[s] * x[s]; }); });
  b.node->output = b.output[b.samples - 1];
}

// Input after input over the block: each sample's sum is still made from
// zero, the last input first, as processMix makes it.
void blockMix(NodeBlock& b) {
  const int n = b.node->inputCount;
  StereoPair* out = b.output;
  withLanes<1>(&b.in[n - 1], [&](auto x) { eachSample(b.samples, [&](int s) { out[s] = zeroPair() + x[s]; }); });
  for (int k = n - 2; k >= 0; --k) {
    withLanes<1>(&b.in[k], [&](auto x) { eachSample(b.samples, [&](int s) { out[s] += x[s]; }); });
  }
  b.node->output = out[b.samples - 1];
}

// Reads its inputs in every sample while awake; from a sample in which it is
// asleep on, it keeps its output and reads nothing, as processWake does when
// read once per sample.
void blockWake(NodeBlock& b) {
  SynthNode* node = b.node;
  StereoPair mask = node->work[0];
  StereoPair level = node->work[1];
  StereoPair out = node->output;
  const StereoPair pole = dspConst[kSlowPole];
  const StereoPair threshold = dspConst[kSilenceThreshold];
  withLanes<2>(b.in, [&](auto x, auto gain) {
    eachSample(b.samples, [&](int s) {
      if (!isZero(mask)) {
        out = gain[s] * x[s];
        const StereoPair magnitude = pairAbs(out);
        level = (level - magnitude) * pole + magnitude;
        mask = cmpLt(threshold, level);
      }
      b.output[s] = out;
    });
  });
  node->output = out;
  node->work[0] = mask;
  node->work[1] = level;
}

void blockAdd(NodeBlock& b) {
  withLanes<2>(b.in, [&](auto x, auto y) { eachSample(b.samples, [&](int s) { b.output[s] = y[s] + x[s]; }); });
  b.node->output = b.output[b.samples - 1];
}

void blockCrossfade(NodeBlock& b) {
  withLanes<3>(b.in, [&](auto x, auto y, auto position) {
    eachSample(b.samples, [&](int s) { b.output[s] = (y[s] - x[s]) * position[s] + x[s]; });
  });
  b.node->output = b.output[b.samples - 1];
}

void blockPan(NodeBlock& b) {
  SynthNode* node = b.node;
  if (isControlTick()) {
    StereoPair p = clampPair(b.input(1, 0), zeroPair(), dspConst[kOne]);
    StereoPair swapped = {_mm_shuffle_pd(p.v, p.v, 1)};
    StereoPair oneMinus = dspConst[kOne] - swapped;
    node->work[0] = pairSqrt({_mm_move_sd(swapped.v, oneMinus.v)});
  }
  const StereoPair gains = node->work[0];
  withLanes<1>(b.in, [&](auto signal) { eachSample(b.samples, [&](int s) { b.output[s] = signal[s] * gains; }); });
  node->output = b.output[b.samples - 1];
}

void blockVoiceOutput(NodeBlock& b) {
  withLanes<3>(b.in, [&](auto signal, auto amplitude, auto activity) {
    eachSample(b.samples, [&](int s) {
      b.output[s] = amplitude[s] * signal[s];
      b.active[s] = cmpNe(activity[s], zeroPair());
    });
  });
  b.node->output = b.output[b.samples - 1];
  b.node->active = b.active[b.samples - 1];
}

void blockActiveGate(NodeBlock& b) {
  const StereoPair one = dspConst[kOne];
  const BlockInput& in = b.in[0];
  if (in.activeMask == 0) {
    const StereoPair value = pairAnd(cmpNe(in.active[0], zeroPair()), one);
    eachSample(b.samples, [&](int s) { b.output[s] = value; });
  } else {
    eachSample(b.samples, [&](int s) { b.output[s] = pairAnd(cmpNe(in.active[s], zeroPair()), one); });
  }
  b.node->output = b.output[b.samples - 1];
}

void blockVoiceParam(NodeBlock& b) {
  const int param = b.node->type - kVoiceFreq;
  const StereoPair scale = peek(b.node, 0);
  eachSample(b.samples, [&](int s) { b.output[s] = b.voiceParam(s, param) * scale; });
  b.node->output = b.output[b.samples - 1];
}

}  // namespace

void wake(SynthNode* node) {
  node->work[0] = allBitsSet();
  node->work[1] = dspConst[kWakeStartLevel];
}

void registerSimpleNodes(NodeTypeTables& t) {
  setProcess(t, kMultiply, processMultiply);
  setProcess(t, kProduct, processMultiply);
  setProcess(t, kMix, processMix);
  setProcess(t, kSum, processMix);
  setProcess(t, kAdd, processAdd);
  setProcess(t, kCrossfade, processCrossfade);
  setProcess(t, kPan, processPan);
  setProcess(t, kWake, processWake);
  setProcess(t, kVoiceOutput, processVoiceOutput);
  setProcess(t, kActiveGate, processActiveGate);
  setProcess(t, kController, processController);
  setProcess(t, kRandomHold, processRandomHold);
  for (int type = kVoiceFreq; type <= kVoiceSpare; ++type) setProcess(t, type, processVoiceParam);
  setBlock(t, kMultiply, blockMultiply, false);
  setBlock(t, kProduct, blockMultiply, false);
  setBlock(t, kMix, blockMix, false);
  setBlock(t, kSum, blockMix, false);
  setBlock(t, kAdd, blockAdd, false);
  setBlock(t, kWake, blockWake, false);
  setBlock(t, kCrossfade, blockCrossfade, false);
  setBlock(t, kPan, blockPan, false);
  setBlock(t, kVoiceOutput, blockVoiceOutput, true);
  setBlock(t, kActiveGate, blockActiveGate, false);
  for (int type = kVoiceFreq; type <= kVoiceSpare; ++type) setBlock(t, type, blockVoiceParam, false);
}

}  // namespace synth
