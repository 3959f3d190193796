// The byte scan that fills the sample bank. All sizes and offsets are 64-bit,
// so a declared chunk size near 2^32 cannot wrap an offset.
#include "synth/sample_bank.h"

#include <algorithm>
#include <cstring>

#include "synth/aligned_alloc.h"
#include "synth/little_endian.h"

namespace synth {

SampleBank sampleBank;

namespace {

constexpr uint64_t kTagPadBytes = 8;  // a tag test or size read at the last byte stays inside

// Converts one chunk whose samples start at image offset `first` into a block
// of `frames` frames; samples at or past `bytesRead` stay zero.
StereoPair* convertChunk(const uint8_t* image, uint64_t bytesRead, uint64_t first, uint64_t frames) {
  if (frames == 0) return nullptr;
  auto* out = static_cast<StereoPair*>(alignedAlloc(frames * sizeof(StereoPair)));
  const uint64_t samples = frames / 2;
  for (uint64_t j = 0; j < samples && first + 2 * j < bytesRead; ++j) {
    const uint8_t* p = image + first + 2 * j;  // p[1] may be the first pad byte: zero
    const int16_t s = static_cast<int16_t>(readU16(p));
    const StereoPair v = splat(s / 32768.0);
    out[2 * j] = v;
    out[2 * j + 1] = v;
  }
  return out;
}

}  // namespace

int scanSampleBank(const uint8_t* bytes, size_t count, uint64_t imageBytes) {
  sampleBank = {};
  const uint64_t bytesRead = std::min<uint64_t>(count, imageBytes);
  std::vector<uint8_t> image(bytes, bytes + bytesRead);
  image.resize(bytesRead + kTagPadBytes, 0);

  uint32_t n = 0;
  for (uint64_t i = 0; i < bytesRead && n < kSampleCount; ++i) {
    if (std::memcmp(&image[i], "data", 4) != 0) continue;
    const uint64_t size = readU32(&image[i + 4]);
    const uint64_t first = i + 8;
    const uint64_t supply = first < imageBytes ? imageBytes - first : 0;
    const uint64_t frames = std::min(size, supply);
    sampleBank.sampleLengths[n] = static_cast<uint32_t>(frames);
    sampleBank.sampleData[n] = convertChunk(image.data(), bytesRead, first, frames);
    ++n;
    // Resume from the declared size, not the clamped one, so the numbering
    // of a bank matches a plain scan; the loop's ++i adds the final byte.
    i = first + 2 * (size / 2);
  }
  return static_cast<int>(n);
}

void clearSampleBank() { sampleBank = {}; }

int sampleBankEntryCount() {
  int entries = 0;
  for (uint32_t length : sampleBank.sampleLengths) entries += length > 0 ? 1 : 0;
  return entries;
}

}  // namespace synth
