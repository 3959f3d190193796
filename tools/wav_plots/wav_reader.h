// Reads a WAV file (16-bit PCM or 32-bit float, mono or stereo, plain or
// extensible format chunk) into stereo float frames.
#pragma once

#include <string>
#include <vector>

namespace wav_plots {

struct WavData {
  int sampleRate = 0;
  std::vector<float> left, right;  // mono files fill both with the one channel
};

// Empty string on success, else the reason the file cannot be used.
std::string readWav(const std::string& path, WavData* out);

}  // namespace wav_plots
