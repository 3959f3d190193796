// The sample bank: up to 512 waveforms found by a byte scan of a sound-bank
// file image for RIFF `data` chunks, converted to StereoPair frames. Filled on
// the main thread before the render thread starts; read-only afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth/node_catalog.h"
#include "synth/stereo_pair.h"

namespace synth {

// The file image area: at most this many bytes of the file are read and scanned.
constexpr uint32_t kBankImageBytes = 0x9FFFFF;  // 10,485,759

// Entry n is the n-th `data` tag found. An entry with length 0 has no data.
struct SampleBank {
  uint32_t sampleLengths[kSampleCount];  // frames; two per 16-bit source sample
  StereoPair* sampleData[kSampleCount];  // 16-byte aligned, zero-filled, from alignedAlloc
};

extern SampleBank sampleBank;

// Replaces the bank with the chunks found in `bytes` (the first imageBytes
// of them are the file image; the rest is ignored). Every
// occurrence of the four tag bytes counts; after a chunk the scan resumes one
// byte past its declared data. A chunk that claims more than the image area
// holds is cut to what the area can supply; bytes past `count` read as zero.
// Returns the number of entries recorded (at most 512). Blocks of a previous
// bank are not freed here (releaseAllBlocks does that). A smaller imageBytes
// scales the area down (the fuzz target uses one to run fast).
int scanSampleBank(const uint8_t* bytes, size_t count, uint64_t imageBytes = kBankImageBytes);

// Forgets every entry; called after the blocks were released.
void clearSampleBank();

// Number of entries with a non-zero length.
int sampleBankEntryCount();

}  // namespace synth
