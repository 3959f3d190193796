// WAV export: the file layout, and a failure that must leave no file behind.
#include "synth/wav_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace synth {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const char* name) {
  fs::path dir = fs::temp_directory_path() / "synth_core_wav_test";
  fs::create_directories(dir);
  return dir / name;
}

std::vector<uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WavExport, FloatStereoLayout) {
  const float frames[] = {0.5f, -0.25f, 1.0f, 0.0f, -1.0f, 0.125f};
  const fs::path out = scratch("layout.wav");
  ASSERT_EQ(writeWavFile(out.string(), frames, 3), "");
  std::vector<uint8_t> b = readAll(out);
  ASSERT_EQ(b.size(), 58u + sizeof frames);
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
  EXPECT_EQ(u32(4), b.size() - 8);
  EXPECT_EQ(u16(20), 3) << "IEEE float";
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 32);
  EXPECT_EQ(u32(46), 3u) << "fact: frames";
  EXPECT_EQ(std::string(b.begin() + 50, b.begin() + 54), "data");
  EXPECT_EQ(u32(54), sizeof frames);
  EXPECT_EQ(std::memcmp(&b[58], frames, sizeof frames), 0);
  EXPECT_FALSE(fs::exists(out.string() + ".part"));
}

TEST(WavExport, AnUnwritablePathIsAnError) {
  const float frames[2] = {0, 0};
  EXPECT_NE(writeWavFile("/nonexistent-dir/x.wav", frames, 1), "");
}

}  // namespace
}  // namespace synth
