// Micro-benchmarks of the synthesizer core: per-node evaluation overhead (memo
// test and dispatch through the type table) and fastExp2/fastSin per pair.
#include <benchmark/benchmark.h>

#include <string>

#include "synth/dsp_math.h"
#include "synth/graph_builder.h"
#include "synth/synth_init.h"
#include "tools/patch_asm/patch_assembler.h"

namespace {

using namespace synth;

// A chain of `count` Add nodes: each sample evaluates every node once; a
// second pull of the root is all memo hits.
void loadChain(int count) {
  std::string source = "global root @root = Add(n1, 0.5)\n";
  for (int i = 1; i < count; ++i) {
    source += "global n" + std::to_string(i) + " = Add(" + (i + 1 < count ? "n" + std::to_string(i + 1) : "0.25") +
              ", 0.5)\n";
  }
  static patch_asm::AssembledPatch patch;
  patch = patch_asm::assemblePatch(source);
  PatchGraph graph = {patch.words.data(), static_cast<uint32_t>(patch.words.size()), patch.constBase, patch.stereoBase};
  if (!synthInit(graph, nullptr).empty()) std::abort();
}

void BM_NodeEvaluation(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  loadChain(nodes);
  SynthNode* root = nodeTable[kRootWord];
  for (auto _ : state) {
    root->process(root);
    ++sampleTick;
    benchmark::DoNotOptimize(root->output);
  }
  state.SetItemsProcessed(state.iterations() * nodes);
  synthShutdown();
}
BENCHMARK(BM_NodeEvaluation)->Arg(64)->Arg(512);

void BM_MemoHit(benchmark::State& state) {
  loadChain(2);
  SynthNode* root = nodeTable[kRootWord];
  root->process(root);
  for (auto _ : state) {
    root->process(root);
    benchmark::DoNotOptimize(root->output);
  }
  state.SetItemsProcessed(state.iterations());
  synthShutdown();
}
BENCHMARK(BM_MemoHit);

template <StereoPair (*F)(StereoPair)>
void BM_PairFunction(benchmark::State& state) {
  expandDspConstants();
  StereoPair x = pairOf(0.3, -1.7);
  const StereoPair step = splat(1e-7);
  for (auto _ : state) {
    StereoPair y = F(x);
    benchmark::DoNotOptimize(y);
    x = x + step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PairFunction<fastExp2>)->Name("BM_FastExp2");
BENCHMARK(BM_PairFunction<fastSin>)->Name("BM_FastSin");

}  // namespace

BENCHMARK_MAIN();
