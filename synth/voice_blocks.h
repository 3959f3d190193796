// Voice blocks: on a control tick a voice manager may evaluate each voice for
// the whole control period (16 samples) before the next voice, instead of all
// voices sample by sample. The voice's nodes then stay in the cache for the 16
// samples. The output is the same bit for bit when nothing the voices share
// depends on the interleaving, which the checks here establish. Render thread,
// except prepareVoiceBlocks (start-up).
#pragma once

#include <cstdint>

#include "synth/patch_graph.h"
#include "synth/synth_node.h"

namespace synth {

// Set by a render loop that pulls the root once per sample and delivers song
// events only at control-period boundaries; voice blocks are off otherwise.
extern bool voiceBlocksOn;
// renderSong turns voice blocks on only while this is true (tests compare
// the render paths with it; true by default).
extern bool voiceBlocksAllowed;
// Control periods that a voice manager has rendered voice after voice. Only
// a test reads it: the block path gives the same bits as the sample path, so
// nothing else shows that the block path ran at all.
extern uint64_t voiceBlocksRendered;
// Of those, the periods whose instrument's private effect chain (below) a
// worker evaluated with them. Only a test reads it, for the same reason.
extern uint64_t voiceChainPeriods;

// What lies between the root and the node being evaluated: the Wake node
// that gates it (null: none) and how many other conditional pulls (a second
// Wake, a RandomHold, a voice of a voice manager) enclose it.
struct PullGuard {
  SynthNode* wake;
  int32_t depth;
};
extern thread_local constinit PullGuard pullGuard;  // per thread, like sampleTick

// Counts at start-up, from the patch words, how often each Wake node of the
// global graph is read per sample; a Wake that a voice template reads is never
// counted as safe.
void prepareVoiceBlocks(const PatchGraph& patch);
// Forgets those counts (synthShutdown): no Wake or global node then counts as safe.
void clearVoiceBlocks();
// True when a global node other than a Controller is read by the voices of
// two managers, or by voices and the global graph (from prepareVoiceBlocks):
// such a node is computed in each sample by whichever reader comes first.
bool globalsSharedWithVoices();

// True when the wake, now awake, is certain to stay awake for the next
// `periods` control periods whatever (finite) signal it sees: its level
// cannot fall to the silence threshold in that many updates.
bool wakeStaysAwake(const SynthNode* wake, int periods = 1);

// An instrument's private effect chain: the global nodes between its Wake
// and its one voice manager that nothing else reads, none of which pulls
// conditionally or draws noise after its first control tick. A worker can
// then evaluate the chain with the manager's periods (voice_manager.cpp).
constexpr int kMaxChainNodes = 32;
struct EffectChain {
  SynthNode* wake;
  SynthNode* top;                        // the Wake's input
  SynthNode* nodes[kMaxChainNodes + 1];  // the chain's nodes, null-terminated
  uint32_t controllerInstruments;        // bit a: a node of the chain reads a controller of instrument a
};
// The chain that ends at the manager, or null (from prepareVoiceBlocks).
const EffectChain* effectChainOf(const SynthNode* manager);

constexpr int kMaxVoiceHolds = 4;
constexpr int kMaxVoiceGlobals = 8;

// What a voice of a manager reaches besides its own nodes, for the check below.
struct VoiceReach {
  SynthNode* holds[kMaxVoiceHolds + 1];      // its RandomHold nodes, null-terminated
  SynthNode* globals[kMaxVoiceGlobals + 1];  // global nodes private to the manager, null-terminated
  int32_t sharedController;                  // it reads a Controller another manager's voices read too
  uint32_t controllerInstruments;            // bit a: it reads a controller of instrument a
  // Block-safe, no node drawing at cycle starts, and its random holds read
  // constant ranges with both lanes non-zero and no other conditional pull:
  // a new voice draws noise in its first sample only (noise() never returns
  // a zero lane).
  int32_t drawsAtStartOnly;
  int32_t noiseAtCycles;  // its nodes that draw noise at cycle starts (smooth random)
};

// True when a voice's sub-graph can run a whole control period on its own:
// it reaches no global node but constants, Controllers of a constant and
// global nodes that only this manager's voices read (computed once per
// sample by whichever voice reads them first; the manager keeps their values
// for the voices after it). Nodes that draw noise at cycle starts
// (smooth-random waveforms) are only counted in reach->noiseAtCycles: their
// draws interleave with the other voices' in the walk, so such a voice runs
// a period on its own only where the manager hands it those draws. RandomHold
// nodes draw again only while their output is zero, which the manager checks
// before each period.
bool voiceIsBlockSafe(SynthNode* root, const SynthNode* manager, VoiceReach* reach);

}  // namespace synth
