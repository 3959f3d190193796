// A node evaluated for a run of samples at once (node-major order): where
// its inputs' per-sample values lie, where its own go, and the voice's
// per-sample parameters. A block routine computes exactly what the type's
// per-sample routine computes for each of those samples in turn, reading its
// inputs from here instead of pulling them (voice_schedule.h).
#pragma once

#include <cstdint>

#include "synth/synth_node.h"

namespace synth {

// The per-sample values one input shows: sample s at output[s & outMask]
// and active[s & activeMask]. A mask of 0 marks a value that holds for the
// whole block (a constant, a controller, a drawn random hold, an active pair
// its type never writes).
struct BlockInput {
  const StereoPair* output;
  const StereoPair* active;
  uint32_t outMask;
  uint32_t activeMask;
};

struct NodeBlock {
  SynthNode* node;
  uint32_t start;   // sampleTick of the first sample, a control tick
  int32_t samples;  // 1 to kControlPeriod
  // The voice's parameters in each sample, as currentVoice shows them then.
  // A block routine of a type that reads currentVoice finds the first
  // sample's there, for its control-tick work.
  const StereoPair (*voiceParams)[kVoiceParamCount];
  StereoPair* output;  // [samples]
  StereoPair* active;  // [samples]; written only by types that write active
  BlockInput* in;      // [node->inputCount]

  const StereoPair& input(int k, int s) const { return in[k].output[static_cast<uint32_t>(s) & in[k].outMask]; }
  const StereoPair& inputActive(int k, int s) const {
    return in[k].active[static_cast<uint32_t>(s) & in[k].activeMask];
  }
  const StereoPair& voiceParam(int s, int param) const { return voiceParams[s][param]; }
};

// Leaves node->output, node->active and the type's state as the per-sample
// routine would after the block's last sample; the caller sets lastTick.
using BlockRoutine = void (*)(NodeBlock& block);

}  // namespace synth
