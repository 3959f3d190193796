// Cost of one node evaluation per voice-sample for each family, with constant
// inputs, under the render thread's numeric mode. Control-tick work (one tick
// in 16) is included in the average as it is in a render.
#include <benchmark/benchmark.h>

#include "node_timing.h"

namespace synth::test {
namespace {

// Times single process() calls. The note-on and the first step happen before the timed loop, so
// the trigger sample is not part of the average.
void runNode(benchmark::State& state, int type, const std::vector<StereoPair>& inputs, uint16_t flags) {
  NodeRig rig(type, inputs, flags);
  rig.noteOn(220.0 / 44100, 0.8);
  rig.step();  // first evaluation: the trigger sample
  // timeNodeEvaluation leaves the current voice alone, while timeNodeBlocks sets it itself, so it
  // has to be set on this path.
  currentVoice = &rig.voice;
  timeNodeEvaluation(state, rig);
}

// Times whole control periods through runNodeBlock. timeNodeBlocks feeds a signal of its own to
// input 0, so the first entry of `inputs` can matter only in the untimed step; the others are held
// at their given values.
void runBlocks(benchmark::State& state, int type, const std::vector<StereoPair>& inputs, uint16_t flags) {
  NodeRig rig(type, inputs, flags);
  rig.noteOn(220.0 / 44100, 0.8);
  rig.step();
  timeNodeBlocks(state, rig);
}

// Shorthand for an input with the same value in both channels.
StereoPair k(double x) { return splat(x); }

void BM_Oscillator3Voices(benchmark::State& s) {
  runNode(s, kOscillator, {k(0), k(0), k(0.5), k(0), k(0), k(1)}, 3 | (2 << 8) | 2048);
}
void BM_Envelope(benchmark::State& s) { runNode(s, kEnvelope, {k(0.2), k(0.3), k(0.5), k(0.3), k(0.8)}, 64); }
// Same inputs as BM_Biquad8Sections. Only the flag field from bit 8 differs, 1 (256) here against
// 4 (1024) there, so the gap between the two timings comes from that field.
void BM_Biquad2Sections(benchmark::State& s) { runNode(s, kBiquad, {k(0.3), k(0.7), k(0.2), k(0.75)}, 0 | (1 << 8)); }
void BM_Biquad8Sections(benchmark::State& s) { runNode(s, kBiquad, {k(0.3), k(0.7), k(0.2), k(0.75)}, 0 | (4 << 8)); }
void BM_StateVariableFilter(benchmark::State& s) { runNode(s, kStateVariableFilter, {k(0.3), k(0.6), k(0.4)}, 1); }
void BM_Echo(benchmark::State& s) { runNode(s, kEcho, {k(0.3), k(0.4), k(0.5), k(0.3), k(0.4)}, 0 | 128); }
void BM_Reverb(benchmark::State& s) { runNode(s, kReverb, {k(0.3), k(0.8), k(0.6), k(0.4), k(0.3), k(1)}, 0); }
void BM_Waveguide(benchmark::State& s) { runNode(s, kWaveguide, {k(0.5), k(0.5), k(0.3), k(0), k(0)}, 0); }

// The effect routines over blocks, with the inputs of the shipped patch's chains.
const std::vector<StereoPair> kReverbIn = {k(0.3), k(0.5), k(1.0), k(0.25), k(1.0), k(1.0)};
// Input 1 differs between the channels by 1/128 (0.5625 against 0.5703125), so left and right do
// not run in step.
const std::vector<StereoPair> kEchoIn = {k(0.3), pairOf(0.5625, 0.5703125), k(0.6), k(0.125), k(0.47)};
const std::vector<StereoPair> kEqIn = {k(0.3),  k(0.7), k(0.75), k(0.8), k(0.6), k(0.7),
                                       k(0.75), k(0.8), k(0.6),  k(0.7), k(0.75)};
void BM_ReverbBlock(benchmark::State& s) { runBlocks(s, kReverb, kReverbIn, 0); }
void BM_EchoPingPongBlock(benchmark::State& s) { runBlocks(s, kEcho, kEchoIn, 128); }
void BM_DelayBlock(benchmark::State& s) { runBlocks(s, kDelay, {k(0.3), k(0.1)}, 3); }
void BM_DynamicsBlock(benchmark::State& s) {
  runBlocks(s, kDynamics, {k(0.3), k(0.3), k(0.65), k(-0.45), k(0.18), k(0.76)}, 0);
}
void BM_BiquadShelfBlock(benchmark::State& s) { runBlocks(s, kBiquad, {k(0.3), k(0.29), k(0.41), k(0.8)}, 7); }
void BM_Biquad2SectionsBlock(benchmark::State& s) {
  runBlocks(s, kBiquad, {k(0.3), k(0.7), k(0.2), k(0.75)}, 2 | (1 << 8));
}
// The flags are 1 + 1024 = 1025, against 2 + 256 = 258 in BM_Biquad2SectionsBlock, and the inputs
// differ too, so those two timings do not isolate the cost of the added sections.
void BM_Biquad8SectionsBlock(benchmark::State& s) {
  runBlocks(s, kBiquad, {k(0.3), k(0.76), k(-0.03), k(0)}, 1 | (4 << 8));
}
// Inputs and flags match BM_StateVariableFilter, so the two item rates compare block and
// per-sample evaluation, apart from the moving input 0.
void BM_StateVariableFilterBlock(benchmark::State& s) {
  runBlocks(s, kStateVariableFilter, {k(0.3), k(0.6), k(0.4)}, 1);
}
void BM_StateVariableNotch2SectionsBlock(benchmark::State& s) {
  runBlocks(s, kStateVariableFilter, {k(0.3), k(0.6), k(0.23)}, 3 | (1 << 8));
}
void BM_GraphicEqBlock(benchmark::State& s) { runBlocks(s, kGraphicEq, kEqIn, 0); }

// A benchmark runs only if it is registered here.
BENCHMARK(BM_Oscillator3Voices);
BENCHMARK(BM_Envelope);
BENCHMARK(BM_Biquad2Sections);
BENCHMARK(BM_Biquad8Sections);
BENCHMARK(BM_StateVariableFilter);
BENCHMARK(BM_Echo);
BENCHMARK(BM_Reverb);
BENCHMARK(BM_Waveguide);
BENCHMARK(BM_ReverbBlock);
BENCHMARK(BM_EchoPingPongBlock);
BENCHMARK(BM_DelayBlock);
BENCHMARK(BM_DynamicsBlock);
BENCHMARK(BM_BiquadShelfBlock);
BENCHMARK(BM_Biquad2SectionsBlock);
BENCHMARK(BM_Biquad8SectionsBlock);
BENCHMARK(BM_StateVariableFilterBlock);
BENCHMARK(BM_StateVariableNotch2SectionsBlock);
BENCHMARK(BM_GraphicEqBlock);

}  // namespace
}  // namespace synth::test
