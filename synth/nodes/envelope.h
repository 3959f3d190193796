// Envelope node type (5): per-voice attack, decay, sustain and release driven
// by the current voice's trigger and gate. Render thread only.
#pragma once

#include "synth/flag_fields.h"
#include "synth/node_types.h"

namespace synth {

// Work pairs, each lane independent.
constexpr int kEnvStage = 0;     // 0 idle, 0.5 attack, 1.0 decay, 2.0 sustain, 10.0 release
constexpr int kEnvLevel = 1;     // 0..1
constexpr int kEnvStep = 2;      // linear change per sample of the current stage
constexpr int kEnvFactor = 3;    // exponential mode: per-sample multiplier
constexpr int kEnvProgress = 4;  // exponential decay: distance still to fall, 1.0 at its start
constexpr int kEnvGain = 5;      // output level (control-rate)
constexpr int kEnvLevelIn = 6;   // level knob mode: the level input the gain was made from
constexpr int kEnvGainMade = 7;  // level knob mode: 1.0 once the gain has been made

constexpr uint16_t kEnvExponential = flagMask(kEnvelope, "exponential");
constexpr uint16_t kEnvLevelKnob = flagMask(kEnvelope, "level");

// Per-sample rate of a time knob: 1 / (1 + 418381.75 x^3), x below 0 counts as 0.
// knobRate(0) = 1 (one sample), knobRate(1) about 9.49 s.
StereoPair knobRate(StereoPair x);

}  // namespace synth
