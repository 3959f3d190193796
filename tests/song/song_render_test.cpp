// Renders the built-in song as the program does and checks the first 30 s
// against a golden hash (engine, patch or song changes show up).
// After an intended change, regenerate the hash with
//   DEMO_UPDATE_GOLDEN=1 ctest --test-dir build -R song_render
// which rewrites tests/song/first_30s.hash in the source tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/song/song_render.h"

namespace {

constexpr int32_t kGoldenFrames = 30 * 44100;
const char* const kGoldenPath = DEMO_SOURCE_DIR "/tests/song/first_30s.hash";

// FNV-1a over the bit patterns of the floats.
uint64_t hashOf(const std::vector<float>& frames, size_t count) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &frames[i], 4);
    for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
  }
  return h;
}

TEST(SongRender, First30SecondsMatchTheGoldenHash) {
  std::vector<float> frames;
  ASSERT_EQ(song_test::renderBuiltinSong(kGoldenFrames, &frames), "");
  std::ostringstream hex;
  hex << std::hex << hashOf(frames, size_t{kGoldenFrames} * 2);
  const char* update = std::getenv("DEMO_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(kGoldenPath) << hex.str() << '\n';
    GTEST_SKIP() << "wrote " << kGoldenPath << ": " << hex.str();
  }
  std::ifstream in(kGoldenPath);
  std::string golden;
  in >> golden;
  EXPECT_EQ(hex.str(), golden) << "the first 30 s of the song changed; if intended, regenerate with "
                                  "DEMO_UPDATE_GOLDEN=1 (see this file's header)";
}

}  // namespace
