// Builders for small bank file images: chunks, tags and filler bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth::test {

using Bytes = std::vector<uint8_t>;

inline void appendU32(Bytes* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<uint8_t>(v >> (8 * k)));
}

inline void appendText(Bytes* b, const std::string& text) { b->insert(b->end(), text.begin(), text.end()); }

// A `data` tag, its declared size and 16-bit samples (little-endian).
inline void appendChunk(Bytes* b, uint32_t declaredSize, const std::vector<int16_t>& samples) {
  appendText(b, "data");
  appendU32(b, declaredSize);
  for (int16_t s : samples) {
    b->push_back(static_cast<uint8_t>(s & 0xFF));
    b->push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
}

}  // namespace synth::test
