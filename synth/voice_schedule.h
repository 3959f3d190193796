// Node-major evaluation of a voice: within a control period that a voice
// manager runs voice after voice (voice_blocks.h), a voice whose sub-graph
// allows it is evaluated node after node instead of sample after sample. Its
// flat evaluation order is the order in which the per-sample walk first
// completes each node, so the noise a node draws on its first control tick
// is drawn in the same order; each node then runs its block routine over the
// period's samples, reading its inputs' values from small per-thread buffers.
// The order is recorded once per voice, in a per-thread cache, and used for
// every period of the voice that the thread renders. Voices that draw noise
// at cycle starts, and the first period of a voice whose random holds have
// not drawn yet, run so for the rest of a period after its first sample
// (runPeriodRests), which the walk makes.
#pragma once

#include <atomic>
#include <cstdint>

#include "synth/node_block.h"
#include "synth/synth_node.h"

namespace synth {

// Voices run node after node only while this is true (tests compare the
// render paths with it off; true by default).
extern bool nodeMajorAllowed;
// Voice periods run node after node (any thread; the voice manager counts
// them). Only tests and benches read it: the output is the same either way.
extern std::atomic<uint64_t> nodeMajorVoicePeriods;

// Period rests run node after node (runPeriodRests below), and of those the
// ones with voices that draw noise at cycle starts. Render thread; only
// tests read them.
extern uint64_t periodRestsRun;
extern uint64_t periodRestsWithDraws;

// The voice's parameters in each sample of the planned period.
using VoicePeriodParams = StereoPair[kControlPeriod][kVoiceParamCount];

// The global nodes private to the voice's manager (voice_blocks.h), which the
// manager computes for the period on behalf of its voices.
struct PlanGlobals {
  void* context;
  // Where the period's values of such a node are kept; false when they
  // cannot be computed ahead of the voice (the node has never run, so its
  // first control tick may still draw noise).
  bool (*values)(void* context, const SynthNode* global, BlockInput* in);
  // Computes the voice's private global nodes for samples 0 to last.
  void (*computeThrough)(void* context, int32_t last);
  // The caller has evaluated the voice's controllers for this period
  // already (a run whose voices several threads render at once).
  bool controllersCurrent;
};

// Prepares this thread's plan of the voice for the control period that
// starts at sampleTick `start`. False when the voice must run sample by
// sample: a node type that cannot run node-major (a conditional pull, noise
// drawn at cycle starts, a voice manager), a cycle, a random hold not yet
// drawn, a global node other than a constant, a controller of a constant or
// one of the manager's private nodes, or a private node not computable now.
// Leaves every node's memo as it was.
bool planVoicePeriod(const Voice* voice, uint32_t start, const PlanGlobals& globals);
// The planned voice's parameters, which the voice manager fills before
// runPlannedVoice: every parameter for the first sample, and for the other
// samples those in the mask plannedParamRows gives (bit k: parameter k).
VoicePeriodParams& plannedVoiceParams();
uint32_t plannedParamRows();
// Evaluates the planned voice for the whole period and writes the root's
// output of each sample to outputs, up to the sample in which the root
// finished (its active pair zero); returns that sample, or kControlPeriod.
// Calls node routines with this thread's sampleTick and currentVoice set;
// the caller restores them.
int32_t runPlannedVoice(Voice* voice, StereoPair* outputs);

// The rest of a control period after its first sample, which the sample
// walk has made, for a manager's voices (at most kMaxRestVoices) in the
// order of its voice list: each voice node after node over samples 1 to 15
// of the period, sampleTick `start` being sample 1. Nodes that draw noise at
// cycle starts (smooth-random waveforms) get the draws they would have made,
// drawn here in the walk's order: sample after sample, and within a sample
// the voices from the list's end, each voice leaving the list after the
// sample it finishes in, as the manager's walk takes them out. So this must
// run when the walk would make the period's second sample's draws, and no
// other node may draw noise before the period ends (the caller checks).
// Writes each voice's root output for samples 1 to 15 to outputs[k][0..14]
// up to the sample it finished in, and that sample (0 to 14) to ends[k], or
// 15. False, before anything is changed, when some voice cannot run so.
constexpr int kMaxRestVoices = 16;
bool runPeriodRests(Voice* const* voices, int count, uint32_t start, StereoPair* const* outputs, int32_t* ends);

// Forgets every thread's voice plans (synthShutdown): the voices of a new
// graph may have the addresses and serials of the old one's.
void forgetVoicePlans();

// One node over a block: its type's block routine, or else its per-sample
// routine once per sample with the inputs' nodes showing that sample's values.
void runNodeBlock(NodeBlock& block);

}  // namespace synth
