// Renders the built-in song as the program's render thread does (renderSong,
// the built-in substitute bank), on the calling thread; a shorter length cuts
// the header's frame count, which leaves every earlier frame as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace song_test {

// Interleaved left/right floats of the first `frames` frames (0: the whole
// song), rounded up to whole blocks. Empty string or the start-up problem.
std::string renderBuiltinSong(int32_t frames, std::vector<float>* out);

}  // namespace song_test
