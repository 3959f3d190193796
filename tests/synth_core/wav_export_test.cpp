// WAV export: the file layout of the header and the frames after it.
#include "synth/wav_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace synth {
namespace {

// Builds the header for three stereo frames, appends their samples as raw bytes, then reads fields
// back at fixed offsets from the joined buffer.
TEST(WavExport, FloatStereoLayout) {
  const float frames[] = {0.5f, -0.25f, 1.0f, 0.0f, -1.0f, 0.125f};
  std::vector<uint8_t> b = wavHeader(3);
  ASSERT_EQ(b.size(), 58u);
  b.insert(b.end(), reinterpret_cast<const uint8_t*>(frames), reinterpret_cast<const uint8_t*>(frames) + sizeof frames);
  // Copies bytes because offsets such as 46 are not multiples of 4; the value comes out in host
  // byte order.
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
  };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The size leaves out the first 8 bytes: 58 + 24 - 8 = 74.
  EXPECT_EQ(u32(4), b.size() - 8);
  EXPECT_EQ(u16(20), 3) << "IEEE float";
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 32);
  EXPECT_EQ(u32(46), 3u) << "fact: frames";
  EXPECT_EQ(std::string(b.begin() + 50, b.begin() + 54), "data");
  EXPECT_EQ(u32(54), sizeof frames);
  EXPECT_EQ(std::memcmp(&b[58], frames, sizeof frames), 0);
}

}  // namespace
}  // namespace synth
