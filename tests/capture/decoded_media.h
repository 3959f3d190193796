// The pictures and sound of video files as the ffmpeg program decodes them,
// for the capture tests, and the PSNR of two pictures.
#pragma once

#include <string>
#include <vector>

namespace testmedia {

// The decoded pictures of a file (or a PNG) as packed 8-bit pixels, after the
// ffmpeg filter `filter` when one is given.
std::string decodePictures(const std::string& path, const char* pixelFormat = "rgb24", const std::string& filter = "");

// The decoded audio of a file as interleaved stereo floats.
std::vector<float> decodeAudio(const std::string& path);

// Peak signal-to-noise ratio of two equal-sized 8-bit images in dB (99 when equal).
double psnr(const std::string& a, const std::string& b);

}  // namespace testmedia
