// WAV export: the file layout, the whole-song render through the render
// thread, and the failures that must leave no file behind.
#include "synth/wav_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "synth/render_thread.h"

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

TEST(WavExport, RendersExactlyTotalSamplesFromAScore) {
  const fs::path score = scratch("short.song");
  std::ofstream(score) << "song bpm=105 frames=1000 tick=64\ninstrument 0 a\nnote 2 60 127 4\n";
  const fs::path out = scratch("short.wav");
  ASSERT_EQ(runWavCommand(out.string(), score.string(), false), 0);
  std::vector<uint8_t> b = readAll(out);
  ASSERT_EQ(b.size(), 58u + 1000 * 8) << "1000 frames, not the 1024 of whole blocks";
  auto frameLeft = [&](int j) {
    float f;
    std::memcpy(&f, &b[58 + 8 * static_cast<size_t>(j)], 4);
    return f;
  };
  for (int j = 0; j < 128; ++j) ASSERT_EQ(frameLeft(j), 0.0f) << "silent before the note at tick 2: " << j;
  bool sounds = false;
  for (int j = 128; j < 192; ++j) sounds = sounds || frameLeft(j) != 0.0f;
  EXPECT_TRUE(sounds) << "the note sounds in its first block";
}

TEST(WavExport, FailuresLeaveNoFileAndExitWith2) {
  const fs::path badScore = scratch("bad.song");
  std::ofstream(badScore) << "song bpm=105 frames=1000 tick=64\ninstrument 0 a\nnote 2 130 127 4\n";
  const fs::path out = scratch("never.wav");
  fs::remove(out);
  EXPECT_EQ(runWavCommand(out.string(), badScore.string(), false), 2);
  EXPECT_EQ(runWavCommand("/nonexistent-dir/x.wav", "", false), 2);
  EXPECT_EQ(runWavCommand(out.string(), scratch("missing.song").string(), false), 2);
  EXPECT_FALSE(fs::exists(out));
  const float frames[2] = {0, 0};
  EXPECT_NE(writeWavFile("/nonexistent-dir/x.wav", frames, 1), "");
}

}  // namespace
}  // namespace synth
