// The timing loop shared by the node benchmarks: one node evaluation per
// iteration under the render thread's numeric mode, with the sample clock
// moving on so control ticks (one in 16) are included as in a render.
#pragma once

#include <benchmark/benchmark.h>

#include "harness/node_rig.h"
#include "synth/node_block.h"
#include "synth/numeric_mode.h"
#include "synth/voice_schedule.h"

namespace synth::test {

inline void timeNodeEvaluation(benchmark::State& state, NodeRig& rig) {
  uint32_t tick = rig.tick;
  RenderNumericMode mode;
  for (auto _ : state) {
    sampleTick = tick++;
    rig.node->process(rig.node);
    benchmark::DoNotOptimize(rig.node->output);
  }
  state.SetItemsProcessed(state.iterations());
}

// The node over blocks of one control period, as a voice or an effect chain
// runs it node after node: input 0 moves in every sample, the other inputs
// hold their values. One item is one sample, as above.
inline void timeNodeBlocks(benchmark::State& state, NodeRig& rig) {
  const int inputs = rig.node->inputCount;
  StereoPair signal[kControlPeriod], held[kMaxInputs], out[kControlPeriod], act[kControlPeriod];
  for (uint32_t s = 0; s < kControlPeriod; ++s) signal[s] = pairOf(0.3 * ((s * 7) % 5) - 0.6, 0.2 - 0.05 * s);
  BlockInput in[kMaxInputs];
  in[0] = {signal, signal, kControlPeriod - 1, kControlPeriod - 1};
  for (int k = 1; k < inputs; ++k) {
    held[k] = rig.node->inputs[k]->output;
    in[k] = {&held[k], &held[k], 0, 0};
  }
  VoicePeriodParams params;
  for (auto& p : params) std::copy(std::begin(rig.voice.param), std::end(rig.voice.param), p);
  NodeBlock b{};
  b.node = rig.node;
  b.samples = static_cast<int32_t>(kControlPeriod);
  b.voiceParams = params;
  b.output = out;
  b.active = act;
  b.in = in;
  // Blocks start on control ticks.
  uint32_t start = (rig.tick + kControlPeriod - 2) / kControlPeriod * kControlPeriod + 1;
  currentVoice = &rig.voice;
  RenderNumericMode mode;
  for (auto _ : state) {
    b.start = start;
    runNodeBlock(b);
    start += kControlPeriod;
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kControlPeriod);
}

}  // namespace synth::test
