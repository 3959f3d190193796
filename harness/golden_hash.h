// Golden hashes of rendered audio and frames: an FNV-1a hash over the bytes
// (for floats, their little-endian bit patterns), kept as hex text in a file
// of the source tree. With DEMO_UPDATE_GOLDEN=1 in the environment the test
// rewrites the file instead.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// 64-bit FNV-1a over `size` bytes.
inline uint64_t fnv1a(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

inline std::string hashFloats(const float* data, size_t count) {
  static_assert(std::endian::native == std::endian::little, "golden hashes hash little-endian floats");
  const uint64_t h = fnv1a(data, count * sizeof(float));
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
