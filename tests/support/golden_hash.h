// Golden hashes of rendered audio: an FNV-1a hash over the bit patterns of
// the floats, kept as hex text in a file of the source tree. With
// DEMO_UPDATE_GOLDEN=1 in the environment the test rewrites the file instead.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string hashFloats(const float* data, size_t count) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &data[i], 4);
    for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
  }
  std::ostringstream hex;
  hex << std::hex << h;
  return hex.str();
}

// True when DEMO_UPDATE_GOLDEN=1 asked for the file to be rewritten (done):
// the caller then skips its comparison.
inline bool updateGoldenHash(const char* path, const std::string& hash) {
  const char* update = std::getenv("DEMO_UPDATE_GOLDEN");
  if (update == nullptr || std::string(update) != "1") return false;
  std::ofstream(path) << hash << '\n';
  return true;
}

inline std::string readGoldenHash(const char* path) {
  std::ifstream in(path);
  std::string golden;
  in >> golden;
  return golden;
}

}  // namespace test_support
