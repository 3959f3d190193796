// An instrument's private effect chain (voice_blocks.h) evaluated node after
// node over a control period, from its voice manager's sums of that period:
// each node of the chain runs its block routine over the period (or its
// per-sample routine, sample by sample, where its type has none), in an order
// in which every node comes after the nodes it reads. The chain has no cycle
// and no node of it reads anything but the chain, its manager and constants,
// so every value is the one the per-sample walk computes.
#pragma once

#include <cstdint>

#include "synth/synth_node.h"
#include "synth/voice_blocks.h"

namespace synth {

// Runs the chain for the period that starts at sampleTick `start` with the
// manager showing sums[s] and `managerActive` in sample s, and writes the
// chain top's output and active pair of each sample. Leaves every node of
// the chain, and the manager, as the per-sample walk of the period would;
// sampleTick as it was. False (having changed nothing) when the chain cannot
// run node after node: more nodes or inputs than a plan holds, or a node
// that reads something outside the chain.
bool runChainPeriod(const EffectChain* chain, SynthNode* manager, const StereoPair* sums, StereoPair managerActive,
                    uint32_t start, StereoPair* topOutputs, StereoPair* topActives);

}  // namespace synth
