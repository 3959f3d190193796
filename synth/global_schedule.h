// Node-major evaluation of the global graph (the master and send buses, the
// instruments' effects and Wakes, the voice managers' outputs) over a control
// period on the render thread: each node runs over the whole period, in the
// order in which the per-sample walk first completes it, instead of the walk
// pulling the root once per sample. Used only for a period in which that is
// exactly the walk's computation; the render loop walks the others.
#pragma once

#include <cstdint>

namespace synth {

// The render loop tries node-major global periods only while this is true
// (tests compare the render paths with it off; true by default).
extern bool globalNodeMajorAllowed;
// Control periods of the global graph evaluated node after node. Only tests
// and benches read it: the output is the same either way.
extern uint64_t globalNodeMajorPeriods;

// On a control tick, after the sequencer's events and the offers to the
// workers: renders the control period into out (kControlPeriod frames of
// two floats, as renderFrame stores them), advances sampleTick past it and
// releases the nodes of voices that ended in it. False, having changed
// nothing, when the period must be walked sample by sample: voice blocks
// are off (events may arrive inside a period), the graph holds a node the
// plan cannot take (a conditional pull other than an awake Wake, noise drawn
// at cycle starts, a cycle, a global node that voices share), a Wake may
// fall asleep within the period, a node has never run (its first control
// tick may draw noise), or the voices' noise would be drawn in another order
// than the walk's. Render thread.
bool renderGlobalPeriod(float* out);

// Forgets the plans of the global graph (a graph is built or shut down).
void forgetGlobalPlans();

}  // namespace synth
