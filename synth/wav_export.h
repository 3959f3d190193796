// WAV export: writes rendered frames as a 32-bit float stereo WAV at 44100
// frames per second. Any thread; touches nothing of the synthesizer.
#pragma once

#include <cstdint>
#include <string>

namespace synth {

// Writes frames (interleaved left/right floats) to path through a temporary
// file renamed at the end, so no half-written file is left under the final
// name. Returns an empty string or the reason it failed.
std::string writeWavFile(const std::string& path, const float* frames, int64_t frameCount);

}  // namespace synth
