// Writes 8-bit RGB, RGBA or grey PNG images, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace platform {

// channels: 1 (grey), 3 (RGB) or 4 (RGBA, alpha not premultiplied). Encodes into the open output file and
// commits it (see output_file.h), so a failed write leaves no file under the
// target's name. Returns false with one line naming the path and the cause,
// e.g. "cannot write x.png: No space left on device".
bool writePng(OutputFile* file, int width, int height, int channels, const std::vector<uint8_t>& pixels,
              std::string* error);

// The same for a file not yet created.
bool writePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels,
              std::string* error);

}  // namespace platform
