// Writes 8-bit RGB or grey PNG images, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// channels: 1 (grey) or 3 (RGB). Writes to a temporary name beside `path` and
// renames it into place, so a failed write leaves no half-written file.
// Returns false with a message naming the path.
bool writePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels,
              std::string* error);

}  // namespace platform
