// The node record, the voice record and the engine state that node routines
// read, plus the per-sample evaluation helpers every node routine uses.
// All of it is touched by the render thread only, once the graph is built.
#pragma once

#include <cstdint>

#include "synth/node_catalog.h"
#include "synth/song_format.h"
#include "synth/stereo_pair.h"

namespace synth {

struct SynthNode;
using NodeRoutine = void (*)(SynthNode*);

constexpr int kWorkPairs = 32;

// Fixed-size, zero-filled, 16-byte aligned (from alignedAlloc). Field order is fixed.
struct SynthNode {
  StereoPair output;            // current output; what every consumer reads
  NodeRoutine process;          // computes output for the current sampleTick
  uint32_t lastTick;            // sampleTick of the last evaluation; 0 = never
  NodeRoutine init;             // called once by createNode, before inputs/params are set; may be null
  void* buffer;                 // private block from alignedAlloc; released with the node
  const uint16_t* params;       // patch word right after the last input word
  int32_t inputCount;           // for constants: 1 = mono, 2 = stereo
  int32_t isGlobal;             // 1 = global (never freed), also set when a per-voice node is released
  int32_t wordIndex;            // patch word of the node's header (constants: first float word)
  StereoPair active;            // non-zero while sounding; only zero vs non-zero (128 bits) matters
  StereoPair work[kWorkPairs];  // per-type state; layout belongs to the type
  SynthNode* inputs[kMaxInputs];
  int32_t type;  // 0..70
};

// The six per-voice values that parameter node types 65..70 read, in type
// order: Voice::param[type - kVoiceFreq].
enum VoiceParam : int {
  kParamFreq,      // baseFreq x bend factor, refreshed every sample
  kParamPitch,     // notePos + bend input, refreshed every sample
  kParamVelocity,  // note-on velocity / 128
  kParamTrigger,   // 1.0 in the voice's first evaluated sample, then 0
  kParamGate,      // 1.0 from note-on until its note-off is processed
  kParamSpare,     // never written; reads 0
  kVoiceParamCount
};

// One voice slot of a voice manager.
struct Voice {
  int32_t note;                        // 0..127; -1 once its note-off was processed
  SynthNode* root;                     // null = slot free
  uint32_t allocSerial;                // voiceSerial at allocation; smaller = older
  StereoPair baseFreq;                 // oscillator increment of the (glided) note, cycles per sample
  StereoPair notePos;                  // (glided) note / 128
  StereoPair param[kVoiceParamCount];  // see VoiceParam
  StereoPair glideFrom;                // legato voice only: note where the glide began
  StereoPair glideTo;                  // note the glide moves to
  StereoPair glideNote;                // current glided note
  StereoPair glideClock;               // samples since the glide began
};

// ---- Engine state (single instance) ----

constexpr int kControllersPerInstrument = 128;

// Per thread, so that a voice-block worker (voice_workers.h) evaluates its
// voices at its own sample while the render thread walks the global graph.
// 1 while the first output sample is computed; +1 after each sample.
extern thread_local constinit uint32_t sampleTick;
// The Voice whose root the voice manager is evaluating (per-voice nodes only).
extern thread_local constinit Voice* currentVoice;
// Song tempo in beats per minute, both lanes; set before the first sample.
extern StereoPair tempoPair;
// [instrument * 128 + controller] = controller value / 128, both lanes.
extern StereoPair controllerValues[kInstrumentCount * kControllersPerInstrument];

// Coefficient work runs on ticks 1, 17, 33, ...
inline bool isControlTick() { return (sampleTick & (kControlPeriod - 1)) == 1; }

// ---- Evaluation contract ----
// A node routine starts with `if (alreadyEvaluated(node)) return;` (the memo
// rule: a node is computed at most once per sample; a cycle sees last sample's
// output), then pulls its inputs in the type's fixed order with pull(), then
// does its control-tick work, then computes output (and active).

inline bool alreadyEvaluated(SynthNode* node) {
  if (node->lastTick == sampleTick) return true;
  node->lastTick = sampleTick;
  return false;
}

// The constant's process routine (it does nothing: a constant's output never changes).
void processConstant(SynthNode* node);

// Evaluates an input for the current sample and returns its output. The
// routine is not called when it would return at once: for a node already
// evaluated in this sample (its memo test would end it) and for a constant.
// Types without a memo test never set lastTick, so they are still called.
inline const StereoPair& pull(SynthNode* input) {
  if (input->lastTick != sampleTick && input->process != processConstant) input->process(input);
  return input->output;
}

// Output of input k without evaluating it (types that read but do not call an input).
inline const StereoPair& peek(const SynthNode* node, int k) { return node->inputs[k]->output; }

// First parameter word (the flag word).
inline uint16_t flagWord(const SynthNode* node) { return node->params[0]; }

}  // namespace synth
