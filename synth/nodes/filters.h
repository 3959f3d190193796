// Resonant filter node types: Biquad (9), a cascade of identical cookbook
// sections, and StateVariableFilter (43), twice-oversampled sections with a
// selectable output mix. Render thread only; coefficients on control ticks.
#pragma once

#include "synth/node_types.h"

namespace synth {

// Biquad work: six coefficient pairs, then z1, z2 per section.
constexpr int kBqB0 = 0, kBqB1 = 1, kBqB2 = 2, kBqA0 = 3, kBqA1 = 4, kBqA2 = 5;
constexpr int kBqSections = 6;
// StateVariableFilter work: tune, damp, two spare pairs, then low, high, band per section.
constexpr int kSvfTune = 0, kSvfDamp = 1;
constexpr int kSvfSections = 4;

// Flag bits shared by both filters.
constexpr uint16_t kCutoffSquared = 64;  // w = x^2
constexpr uint16_t kCutoffKeyed = 128;   // w = 2 x voice freq (per-voice nodes only)

// Section count of a flag word: max(1, 2 x stage field), the field bounded so
// the sections stay inside work (start-up refuses larger fields).
int filterSections(uint16_t flags, int maxStageField);

// Normalized cutoff (1.0 = half the sample rate) for an input value x:
// keyed, squared, or exponential (x = 1 top, each 0.1 below halves it).
StereoPair cutoffFromInput(StereoPair x, uint16_t flags);

}  // namespace synth
