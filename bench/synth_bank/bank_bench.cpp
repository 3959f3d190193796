// Start-up cost of the sample bank (substitute generation, scan and conversion
// of the substitute and of a full 10 MB bank file image) and the cost per
// voice-sample of the sampler, formant filter, graphic equalizer and dynamics.
#include <benchmark/benchmark.h>

#include <cstring>

#include "node_timing.h"
#include "synth/aligned_alloc.h"
#include "synth/nodes/sampler.h"
#include "synth/sample_bank.h"
#include "synth/substitute_bank.h"

namespace synth::test {
namespace {

void BM_SubstituteGenerate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(buildSubstituteBank());
}

void scanImage(benchmark::State& state, const std::vector<uint8_t>& image) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(scanSampleBank(image.data(), image.size()));
    state.PauseTiming();
    releaseAllBlocks();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
  state.counters["converted_MB"] = [] {
    uint64_t frames = 0;
    for (uint32_t n : sampleBank.sampleLengths) frames += n;
    return frames * 16 / 1e6;
  }();
}

void BM_ScanSubstitute(benchmark::State& state) { scanImage(state, substituteBankImage()); }

// A full image area of 400 chunks, each with an 18-byte gap before its tag:
// the shape and size of a General MIDI bank's sample data.
void BM_ScanFullImage(benchmark::State& state) {
  std::vector<uint8_t> image(kBankImageBytes, 0x11);
  const uint32_t chunk = (kBankImageBytes / 400 - 26) & ~1u;
  for (uint64_t at = 18; at + 8 + chunk <= image.size(); at += 26 + chunk) {
    std::memcpy(&image[at], "data", 4);
    std::memcpy(&image[at + 4], &chunk, 4);
  }
  scanImage(state, image);
}

void runNode(benchmark::State& state, NodeRig& rig) {
  rig.step();
  timeNodeEvaluation(state, rig);
}

// Looping over the whole substitute tone with a long crossfade: the two-read
// path most of the time.
void BM_SamplerLoopCrossfade(benchmark::State& state) {
  const std::vector<uint8_t>& image = substituteBankImage();
  scanSampleBank(image.data(), image.size());
  {
    NodeRig rig(kSampler, {splat(0), splat(0.14), splat(0.01), splat(0), splat(0), splat(1), splat(1)},
                kSamplerLoopFlag);
    SynthNode select{};
    uint16_t entry = kSubstituteTone;
    select.type = kSampleSelect;
    select.process = nodeTypes.process[kSampleSelect];
    select.params = &entry;
    rig.node->inputs[0] = &select;
    runNode(state, rig);
  }
  releaseAllBlocks();  // the bank's blocks; the rig has freed its own
}

void BM_FormantFilter(benchmark::State& state) {
  NodeRig rig(kFormantFilter, {splat(0.3), splat(1)}, 9);
  runNode(state, rig);
}

void BM_GraphicEq(benchmark::State& state) {
  std::vector<StereoPair> in(11, splat(0.75));
  in[0] = splat(0.3);
  NodeRig rig(kGraphicEq, in);
  runNode(state, rig);
}

void BM_DynamicsCompressing(benchmark::State& state) {
  NodeRig rig(kDynamics, {splat(0.3), splat(0.9), splat(0.6), splat(-0.15), splat(0.02), splat(0.4)});
  runNode(state, rig);
}

BENCHMARK(BM_SubstituteGenerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSubstitute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFullImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplerLoopCrossfade);
BENCHMARK(BM_FormantFilter);
BENCHMARK(BM_GraphicEq);
BENCHMARK(BM_DynamicsCompressing);

}  // namespace
}  // namespace synth::test
