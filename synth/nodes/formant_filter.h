// FormantFilter (type 57): five parallel two-pole resonators tuned to one row
// of the built-in vowel table. The node builds the resonators of all 25 rows on
// its first evaluation (render thread; the one allocation it makes).
#pragma once

#include <cstdint>

#include "synth/node_types.h"

namespace synth {

constexpr int kVowelRows = 25;
constexpr int kFormants = 5;

// Per row: attenuations A1..A5 (level units, 6 per halving), bandwidths
// B1..B5 (Hz), centre frequencies F1..F5 (Hz). Rows 0-4 soprano a e i o u,
// 5-9 alto, 10-14 counter-tenor, 15-19 tenor, 20-24 bass.
extern const int16_t kVowelTable[kVowelRows][3 * kFormants];

// Pairs per resonator in the table (b0, a1, a2, y1, y2); 10,000 bytes in all.
constexpr int kResonatorPairs = 5;
constexpr uint32_t kFormantTableBytes = kVowelRows * kFormants * kResonatorPairs * 16;

}  // namespace synth
