// The timing loop shared by the node benchmarks: one node evaluation per
// iteration under the render thread's numeric mode, with the sample clock
// moving on so control ticks (one in 16) are included as in a render.
#pragma once

#include <benchmark/benchmark.h>

#include "harness/node_rig.h"
#include "synth/numeric_mode.h"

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

}  // namespace synth::test
