// Resonant filter node types: Biquad (9), a cascade of identical cookbook
// sections, and StateVariableFilter (43), twice-oversampled sections with a
// selectable output mix. Render thread only; coefficients on control ticks.
#pragma once

#include "synth/flag_fields.h"
#include "synth/node_types.h"

namespace synth {

// Biquad work: five normalized coefficient pairs and the shelf input they were
// designed from, then z1, z2 per section, then the cutoff and resonance inputs
// of the design (see filters.cpp).
constexpr int kBqB0 = 0, kBqB1 = 1, kBqB2 = 2, kBqShelfIn = 3, kBqA1 = 4, kBqA2 = 5;
constexpr int kBqSections = 6;
constexpr int kBqCutoffIn = 30, kBqResonanceIn = 31;
// StateVariableFilter work: tune, damp, two spare pairs, then low, high, band per section.
constexpr int kSvfTune = 0, kSvfDamp = 1;
constexpr int kSvfSections = 4;

// Flag word fields (flag_fields.h); the cutoff and stage fields are shared by both filters.
constexpr uint16_t kCutoffSquared = flagMask(kBiquad, "squared");
constexpr uint16_t kCutoffKeyed = flagMask(kBiquad, "keytrack");
constexpr FlagField kStagesField = flagField(kBiquad, "stages");
constexpr FlagField kBiquadModeField = flagField(kBiquad, "mode");
static_assert(kCutoffSquared == flagMask(kStateVariableFilter, "squared") &&
              kCutoffKeyed == flagMask(kStateVariableFilter, "keytrack") &&
              fieldMask(kStagesField) == flagMask(kStateVariableFilter, "stages"));
constexpr uint16_t kSvfLow = flagMask(kStateVariableFilter, "low");
constexpr uint16_t kSvfHigh = flagMask(kStateVariableFilter, "high");
constexpr uint16_t kSvfBand = flagMask(kStateVariableFilter, "band");
constexpr uint16_t kSvfMinusHigh = flagMask(kStateVariableFilter, "minushigh");

// Section count of a flag word: max(1, 2 x stage field), the field bounded so
// the sections stay inside work (start-up refuses larger fields).
int filterSections(uint16_t flags, int maxStageField);

// Normalized cutoff (1.0 = half the sample rate) for an input value x:
// keyed, squared, or exponential (x = 1 top, each 0.1 below halves it).
StereoPair cutoffFromInput(StereoPair x, uint16_t flags);

}  // namespace synth
