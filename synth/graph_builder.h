// Turns patch words into linked SynthNodes: once for the whole run (global
// nodes, at start-up on the main thread) or once per voice (per-voice nodes,
// on the render thread inside a voice manager), and releases a voice's nodes.
#pragma once

#include <cstdint>

#include "synth/patch_graph.h"
#include "synth/synth_node.h"

namespace synth {

enum class BuildMode { kGlobal, kPerVoice };

// The patch being played; set by synthInit.
extern PatchGraph activePatch;
// One entry per patch word: the latest node built for that word.
extern SynthNode** nodeTable;
// One entry per patch word: voiceSerial of the voice build that last resolved it.
extern uint32_t* buildStamps;
// Allocation counter of the voice managers; the generation of per-voice builds.
extern uint32_t voiceSerial;

// Nodes that could draw noise in a sample other than a control tick, kept
// as nodes are built and released (a voice manager that draws its voices'
// noise ahead relies on there being no others): the live nodes that draw at
// cycle starts (smooth-random waveforms), and RandomHold nodes not yet drawn.
extern int32_t liveCycleNoiseNodes;
// True when every RandomHold node built so far has drawn or been released
// (also false when more were undrawn at once than the watch list holds).
bool everyHoldDrawn();

// Allocates nodeTable and buildStamps for the patch (zeroed) and makes it active.
void allocateNodeTables(const PatchGraph& patch);

SynthNode* createNode(int type, int inputCount, uint32_t wordIndex, bool isGlobal);
// Node for a word, built if needed; null for a per-voice word in global mode.
SynthNode* buildNode(uint32_t wordIndex, BuildMode mode);
// Hands a voice's per-voice nodes and buffers to the deferred-free stack.
void freeVoiceGraph(SynthNode* node);

}  // namespace synth
