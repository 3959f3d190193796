// demo --wav's work: the whole-song render through the render thread into a
// file of exactly the song's frames, and the failures that must leave no
// file behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/commands.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Calls runWavCommand in-process on small scores written to a temporary directory, then judges it
// by its return value and the bytes on disk. The directory is created on demand and the names are
// fixed, so files can remain from an earlier run.
fs::path scratch(const char* name) {
  fs::path dir = fs::temp_directory_path() / "app_wav_command_test";
  fs::create_directories(dir);
  return dir / name;
}

// A file that can't be opened gives an empty vector, which the size check then reports.
std::vector<uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WavCommand, RendersExactlyTotalSamplesFromAScore) {
  const fs::path score = scratch("short.song");
  // The temporary stream closes at the end of this statement, so the score is complete on disk
  // before the command reads it.
  std::ofstream(score) << "song bpm=105 frames=1000 tick=64\ninstrument 0 a\nnote 2 60 127 4\n";
  const fs::path out = scratch("short.wav");
  ASSERT_EQ(runWavCommand(out.string(), score.string(), false), 0);
  std::vector<uint8_t> b = readAll(out);
  // 58 bytes precede the samples and a frame is two 4-byte floats: 58 + 8000 = 8058 bytes, against
  // 8250 for 1024 frames.
  ASSERT_EQ(b.size(), 58u + 1000 * 8) << "1000 frames, not the 1024 of whole blocks";
  auto frameLeft = [&](int j) {
    float f;
    // Offset 58 is not a multiple of 4, so the float is copied out, not read through a cast
    // pointer.
    std::memcpy(&f, &b[58 + 8 * static_cast<size_t>(j)], 4);
    return f;
  };
  // Tick 2 at 64 frames a tick starts at frame 128.
  for (int j = 0; j < 128; ++j) ASSERT_EQ(frameLeft(j), 0.0f) << "silent before the note at tick 2: " << j;
  bool sounds = false;
  for (int j = 128; j < 192; ++j) sounds = sounds || frameLeft(j) != 0.0f;
  EXPECT_TRUE(sounds) << "the note sounds in its first block";
}

TEST(WavCommand, FailuresLeaveNoFileAndExitWith2) {
  const fs::path badScore = scratch("bad.song");
  std::ofstream(badScore) << "song bpm=105 frames=1000 tick=64\ninstrument 0 a\nnote 2 130 127 4\n";
  const fs::path out = scratch("never.wav");
  // A leftover from an earlier run would fail the last check.
  fs::remove(out);
  EXPECT_EQ(runWavCommand(out.string(), badScore.string(), false), 2);
  EXPECT_EQ(runWavCommand("/nonexistent-dir/x.wav", "", false), 2);
  EXPECT_EQ(runWavCommand(out.string(), scratch("missing.song").string(), false), 2);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace app
