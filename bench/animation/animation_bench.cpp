// Figures for the animation layer: one frame's evaluation of a section's
// tracks (the largest sections and a plain one), the worst single run the
// data allows (18 keys, beat past the last), the frustum, and one full key
// compilation as the build runs it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "player/animation.h"
#include "tools/key_compiler/key_compiler.h"
#include "tools/key_compiler/key_layout.h"

namespace {

void sectionTracks(benchmark::State& bench) {
  player::PlayerState state;
  const int section = static_cast<int>(bench.range(0));
  float beat = 0.0f;
  for (auto _ : bench) {
    player::evaluateSectionTracks(state, section, beat);
    beat = beat > 20.0f ? 0.0f : beat + 0.37f;
    benchmark::DoNotOptimize(state.trackValues);
  }
  bench.SetItemsProcessed(bench.iterations() * player::kSectionTracks[section][1]);
}
BENCHMARK(sectionTracks)->Arg(0)->Arg(5)->Arg(10)->Arg(20);

void longestRun(benchmark::State& bench) {
  float keys[4 * keys::kMaxKeysPerRun];
  for (int k = 0; k < keys::kMaxKeysPerRun; ++k) {
    keys[4 * k] = 1.0f;
    keys[4 * k + 1] = static_cast<float>(k);
    keys[4 * k + 2] = static_cast<float>(k % 3);
    keys[4 * k + 3] = -1.0f;
  }
  float beat = 16.5f;  // the search walks all 18 keys
  for (auto _ : bench) {
    benchmark::DoNotOptimize(beat);
    benchmark::DoNotOptimize(player::evaluateKeyRun(keys, 4 * keys::kMaxKeysPerRun, beat));
  }
}
BENCHMARK(longestRun);

void frustum(benchmark::State& bench) {
  player::PlayerState state;
  for (auto _ : bench) {
    player::buildFrustum(state, 1280, 720);
    benchmark::DoNotOptimize(state.frustumMatrix);
  }
}
BENCHMARK(frustum);

void compileShippedKeys(benchmark::State& bench) {
  std::vector<keys::SectionSource> sections(keys::kSectionCount);
  std::vector<std::string> names;
  std::string error;
  keys::readStringNames(DEMO_SOURCE_DIR "/shaders/string_table.txt", &names, &error);
  for (int s = 0; s < keys::kSectionCount; ++s) {
    char path[256];
    std::snprintf(path, sizeof path, "%s/data/keys/section_%02d.keys", DEMO_SOURCE_DIR, s);
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    keys::parseKeySource(path, text.str(), &sections[s], &error);
  }
  keys::CompiledKeys compiled;
  for (auto _ : bench) {
    if (!keys::compileKeys(sections, names, &compiled, &error)) bench.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(compiled.keyTable.data());
  }
  bench.counters["usedFloats"] = compiled.usedFloats;
}
BENCHMARK(compileShippedKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
