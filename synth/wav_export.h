// WAV export: renders the song through the render thread (no window, no GL)
// and writes it as a 32-bit float stereo WAV of exactly totalSamples frames.
// Runs on the main thread; the render thread does the synthesis.
#pragma once

#include <cstdint>
#include <string>

namespace synth {

// Writes frames (interleaved left/right floats) to path through a temporary
// file renamed at the end, so no half-written file is left under the final
// name. Returns an empty string or the reason it failed.
std::string writeWavFile(const std::string& path, const float* frames, int64_t frameCount);

// `demo --wav FILE [--song SCORE]`: renders the built-in song, or the score
// compiled at run time when songSource is not empty, and writes FILE.
// showProgress draws a progress bar on stderr (pass true for a terminal).
// Prints the real-time factor at the end. Returns the exit code: 0, or 2 with
// a message on stderr (bad score with file:line, unwritable path, full disk).
int runWavCommand(const std::string& path, const std::string& songSource, bool showProgress);

}  // namespace synth
