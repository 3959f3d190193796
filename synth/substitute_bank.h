// The built-in substitute sound bank, used when no bank file is configured:
// a RIFF image generated in memory that the ordinary bank scan reads, so that
// its `data` chunks are numbered as the scan numbers them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

// Entries 0..406: the waveforms the shipped patch plays, the rest tiny silences.
constexpr int kSubstituteEntries = 407;

// The sample numbers the shipped patch uses, with their roles.
constexpr int kSubstituteHat = 83;      // instrument 7, key 60: short bright noise
constexpr int kSubstituteTone = 85;     // instruments 5 and 14: looping tone, 330 Hz at note 64
constexpr int kSubstituteCymbal = 272;  // instrument 7, key 59: metallic wash, loopable body
constexpr int kSubstituteSnare = 314;   // instrument 7, key 62: tonal body with noise
constexpr int kSubstitutePad = 406;     // instrument 11: looping pad layer, 247 Hz at note 59

// Source sample rate the waveforms are made for (each source sample is held
// for two output frames, so they play at their pitch at step 1).
constexpr int kSubstituteRate = 22050;

// Generates the image; the same bytes on every call and every machine (plain
// arithmetic only, no library transcendental functions).
std::vector<uint8_t> buildSubstituteBank();

// The image, generated once per process.
const std::vector<uint8_t>& substituteBankImage();

}  // namespace synth
