// Little-endian reads of the stored formats (song blocks, sound banks, WAV
// files): whole unsigned words from bytes, whatever the machine's order.
#pragma once

#include <cstdint>

namespace synth {

inline uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace synth
