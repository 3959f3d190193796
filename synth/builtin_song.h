// The built-in song block, compiled at build time from data/song/builtin.song.
#pragma once

#include <cstdint>

namespace synth {

extern const uint8_t* const kBuiltinSongBytes;
extern const uint32_t kBuiltinSongSize;

}  // namespace synth
