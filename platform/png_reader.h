// Reads 8-bit PNG images (grey, RGB, with or without alpha) as RGB, top row
// first; used by tools that measure rendered pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Fills width, height and 3 bytes per pixel; returns false with a message
// naming the path when the file cannot be read or is not a PNG.
bool readPngRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb, std::string* error);

}  // namespace platform
