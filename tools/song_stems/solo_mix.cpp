// Solo mix: reroutes the master bus's reads of silenced instruments.
#include "tools/song_stems/solo_mix.h"

#include "synth/graph_builder.h"
#include "synth/node_types.h"
#include "synth/song_format.h"

namespace song_stems {

namespace {

// Evaluates the silenced instrument as the bus would (once per pull), adds nothing.
void processMuted(synth::SynthNode* node) {
  synth::pull(node->inputs[0]);
  node->output = synth::zeroPair();
}

constexpr int kDetectorInput = 1;  // the Dynamics node's side-chain input

}  // namespace

int soloInstruments(unsigned heard, std::deque<synth::SynthNode>* mutes) {
  using namespace synth;
  SynthNode* wakes[kInstrumentCount] = {};
  for (int a = 0; a < kInstrumentCount; ++a) {
    if ((heard >> a & 1u) == 0) wakes[a] = nodeTable[3 * (a + 1)];
  }
  int rerouted = 0;
  for (uint32_t w = 0; w < activePatch.constBase; ++w) {
    SynthNode* node = nodeTable[w];
    if (node == nullptr || node->wordIndex != static_cast<int32_t>(w) || !node->isGlobal) continue;
    for (int k = 0; k < node->inputCount; ++k) {
      if (node->type == kDynamics && k == kDetectorInput) continue;
      for (SynthNode* wake : wakes) {
        if (wake == nullptr || node->inputs[k] != wake) continue;
        SynthNode& mute = mutes->emplace_back();
        mute.process = processMuted;
        mute.isGlobal = 1;
        mute.wordIndex = -1;
        mute.inputCount = 1;
        mute.inputs[0] = wake;
        mute.type = kMultiply;  // what it is: the instrument times zero
        node->inputs[k] = &mute;
        ++rerouted;
      }
    }
  }
  return rerouted;
}

}  // namespace song_stems
