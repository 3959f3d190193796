// The patch: one array of 16-bit words listing every node (header word, input
// word indexes, parameter words) followed by a pool of float constants.
// Header word: bit 15 global, bits 8..14 input count, bit 7 zero, bits 0..6 type.
#pragma once

#include <cstdint>

namespace synth {

struct PatchGraph {
  const uint16_t* words;
  uint32_t wordCount;   // total words; every input index lies below it
  uint32_t constBase;   // first mono constant (2 words each); node records lie below
  uint32_t stereoBase;  // first stereo constant (4 words each), up to wordCount
};

constexpr uint16_t kGlobalBit = 0x8000;

inline bool headerIsGlobal(uint16_t header) { return (header & kGlobalBit) != 0; }
inline int headerInputCount(uint16_t header) { return (header >> 8) & 0x7F; }
inline int headerType(uint16_t header) { return header & 0x7F; }
inline uint16_t makeHeader(bool global, int inputCount, int type) {
  return static_cast<uint16_t>((global ? kGlobalBit : 0) | (inputCount << 8) | type);
}

// Fixed positions: root at word 0, the wake node of instrument a at 3 (a + 1),
// the sixteen instrument mixers back to back from word 51.
constexpr uint32_t kRootWord = 0;
constexpr uint32_t kFirstMixerWord = 51;
inline uint32_t wakeWord(int instrument) { return 3u * static_cast<uint32_t>(instrument + 1); }

// Word of instrument a's mixer (its inputs are the instrument's voice
// managers): the walk over the mixers of instruments 0..a-1, each a header
// word and its input words. kNoMixer when the walk, or instrument a's mixer
// with its inputs, leaves the node records (reaches the constant pool), so
// the mixer's header and inputs can be read.
constexpr uint32_t kNoMixer = 0;  // the root's word, never a mixer
inline uint32_t mixerWord(const PatchGraph& patch, int instrument) {
  uint32_t mixer = kFirstMixerWord;
  for (int b = 0; b < instrument && mixer < patch.constBase; ++b) mixer += 1 + headerInputCount(patch.words[mixer]);
  if (mixer >= patch.constBase || mixer + headerInputCount(patch.words[mixer]) >= patch.constBase) return kNoMixer;
  return mixer;
}

}  // namespace synth
