// WAV export: the header of a 32-bit float stereo WAV at 44100 frames per
// second; the file is the header followed by the frames (interleaved left and
// right floats) as they are in memory. Any thread; touches nothing of the synthesizer.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

// The 58 bytes before the frames: RIFF, an 18-byte fmt chunk, fact, data.
std::vector<uint8_t> wavHeader(int64_t frameCount);

}  // namespace synth
