// Node-major evaluation of a voice: within a control period that a voice
// manager runs voice after voice (voice_blocks.h), a voice whose sub-graph
// allows it is evaluated node after node instead of sample after sample. Its
// flat evaluation order is the order in which the per-sample walk first
// completes each node, so the noise a node draws on its first control tick
// is drawn in the same order; each node then runs its block routine over the
// period's samples, reading its inputs' values from small per-thread buffers.
// Per thread: a voice-block worker plans and runs its own voices.
#pragma once

#include <atomic>
#include <cstdint>

#include "synth/node_block.h"
#include "synth/synth_node.h"

namespace synth {

// Voices run node after node only while this is true (tests compare the
// render paths with it off; true by default).
extern bool nodeMajorAllowed;
// Voice periods run node after node (any thread). Only tests and benches
// read it: the output is the same either way.
extern std::atomic<uint64_t> nodeMajorVoicePeriods;

// The voice's parameters in each sample of the planned period.
using VoicePeriodParams = StereoPair[kControlPeriod][kVoiceParamCount];

// Records in this thread's plan the evaluation order of the voice whose
// root is given, for the control period that starts at sampleTick `start`.
// False when the voice must run sample by sample: a node type that cannot
// (a conditional pull, noise drawn at cycle starts, a voice manager), a
// cycle, a random hold not yet drawn, or a global node other than a constant
// or a controller of a constant. Leaves every node's memo as it was.
bool planVoicePeriod(SynthNode* root, uint32_t start);
// The planned voice's parameters, which the voice manager fills for each
// sample before runPlannedVoice.
VoicePeriodParams& plannedVoiceParams();
// Evaluates the planned voice for the whole period and writes the root's
// output of each sample to outputs, up to the sample in which the root
// finished (its active pair zero); returns that sample, or kControlPeriod.
// Calls node routines with this thread's sampleTick and currentVoice set;
// the caller restores them.
int32_t runPlannedVoice(Voice* voice, StereoPair* outputs);

// One node over a block: its type's block routine, or else its per-sample
// routine once per sample with the inputs' nodes showing that sample's values.
void runNodeBlock(NodeBlock& block);

}  // namespace synth
