// Lfo and Oscillator node types and the waveform routine they share.
// Render thread only; no allocation. The work layout below is shared with
// tests that inspect phases and random holds.
#pragma once

#include "synth/flag_fields.h"
#include "synth/node_types.h"

namespace synth {

// Work pairs of Lfo and Oscillator.
constexpr int kOscIncrement = 0;  // base phase step, cycles per sample (control-rate)
constexpr int kOscFm = 1;         // extra step added every sample
constexpr int kOscSlots = 2;      // seven PhaseSlots of four pairs, unison voice 0 first
constexpr int kOscInitDone = 30;  // 0 until the first control tick, then 1.0
constexpr int kPhaseSlotPairs = 4;
constexpr int kPhaseSlotCount = 7;
// Pair offsets inside one PhaseSlot.
constexpr int kSlotPhase = 0;     // accumulator in cycles, never wrapped
constexpr int kSlotLastT = 1;     // wrapped phase of the previous sample
constexpr int kSlotHoldFrom = 2;  // smooth random: value at the current cycle's start
constexpr int kSlotHoldTo = 3;    // smooth random: value at the current cycle's end

// Flag word fields (flag_fields.h).
constexpr uint16_t kShapeMask = flagMask(kLfo, "shape");
static_assert(kShapeMask == flagMask(kOscillator, "shape"), "one waveform routine reads both");
constexpr uint16_t kLfoNegative = flagMask(kLfo, "negative");
constexpr uint16_t kLfoBipolar = flagMask(kLfo, "bipolar");
constexpr uint16_t kTempoSync = flagMask(kLfo, "tempo");
constexpr uint16_t kFollowPitch = flagMask(kOscillator, "pitch");
constexpr uint16_t kRandomPhase = flagMask(kOscillator, "random");
constexpr FlagField kUnisonField = flagField(kOscillator, "unison");
// The smooth-random shape (kSmoothRandomShape, flag_fields.h) draws noise at
// every cycle start, not only on the node's first control tick.

inline StereoPair* phaseSlot(SynthNode* node, int voice) { return &node->work[kOscSlots + kPhaseSlotPairs * voice]; }

// Where a smooth-random node draws in a block, found ahead without changing
// it: bit i of starts[s] is set when unison voice i starts a cycle (in either
// lane) in sample s, and so draws. The phase reads only the offset (input 1)
// and, for an Oscillator, the fm (input 0), which must hold for the block; the
// control-tick work must be done already (the block starts after it).
void smoothRandomCycleStarts(const NodeBlock& b, uint8_t* starts);

// Value of unison voice `voice` at this sample for shape (flags & 255), and
// advances that voice's phase; offset and width are this sample's in1 and
// in2. For voice > 0 it multiplies the node's increment by the detune factor
// in place; the caller restores it. Undefined shapes give 0.
StereoPair renderWaveform(SynthNode* node, uint16_t flags, int voice, StereoPair offset, StereoPair width);

// The block routine of kLfo or kOscillator, with (wide) or without the sine
// shape's two-samples-per-register path; the registered one uses it where
// the processor has AVX.
BlockRoutine oscillatorBlockRoutine(int type, bool wide);

}  // namespace synth
