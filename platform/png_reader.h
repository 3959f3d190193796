// Reads PNG images as 8-bit RGB, top row first (tools and tests that check
// the images the program writes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Any PNG converted to 8-bit RGB (alpha dropped onto black). Returns false
// with a message naming the path when the file cannot be read or decoded.
bool readPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb, std::string* error);

}  // namespace platform
