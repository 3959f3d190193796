// Renders the built-in song as the program does and checks the master: the
// first 30 s against a golden hash (engine, patch or song changes show up), and
// the whole song's loudness (EBU R128), true peak, full-scale samples and quiet
// stretches. The whole-song render is skipped in the sanitizer build (slow there).
// After an intended change, regenerate the hash with
//   DEMO_UPDATE_GOLDEN=1 ctest --test-dir build -R SongRender
// which rewrites tests/song/first_30s.hash in the source tree.
#include "tests/song/song_render.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness/golden_hash.h"
#include "song/builtin_statistics.h"
#include "tools/wav_plots/loudness.h"

namespace {

constexpr int32_t kGoldenFrames = 30 * 44100;
const char* const kGoldenPath = DEMO_SOURCE_DIR "/tests/song/first_30s.hash";

TEST(SongRender, First30SecondsMatchTheGoldenHash) {
  std::vector<float> frames;
  ASSERT_EQ(song_test::renderBuiltinSong(kGoldenFrames, &frames), "");
  const std::string hash = test_support::hashFloats(frames.data(), size_t{kGoldenFrames} * 2);
  if (test_support::updateGoldenHash(kGoldenPath, hash)) GTEST_SKIP() << "wrote " << kGoldenPath << ": " << hash;
  EXPECT_EQ(hash, test_support::readGoldenHash(kGoldenPath))
      << "the first 30 s of the song changed; if intended, regenerate with "
         "DEMO_UPDATE_GOLDEN=1 (see this file's header)";
}

TEST(SongRender, WholeSongIsMasteredWithinRange) {
#ifdef DEMO_SANITIZED_BUILD
  GTEST_SKIP() << "the whole-song render runs in the plain build only";
#endif
  std::vector<float> frames;
  ASSERT_EQ(song_test::renderBuiltinSong(0, &frames), "");
  wav_plots::WavData wav;
  wav.sampleRate = 44100;
  const size_t n = song_statistics::kFrames;
  ASSERT_GE(frames.size(), 2 * n);
  wav.left.resize(n);
  wav.right.resize(n);
  size_t bad = 0;
  for (size_t i = 0; i < n; ++i) {
    wav.left[i] = frames[2 * i];
    wav.right[i] = frames[2 * i + 1];
    bad += std::isfinite(frames[2 * i]) && std::isfinite(frames[2 * i + 1]) ? 0 : 1;
  }
  ASSERT_EQ(bad, 0u);
  wav_plots::Loudness l;
  ASSERT_EQ(wav_plots::measureLoudness(wav, &l), "");
  EXPECT_GE(l.integratedLufs, -16.0);
  EXPECT_LE(l.integratedLufs, -12.0);
  EXPECT_LE(l.truePeakDbtp, -1.0);
  EXPECT_EQ(l.fullScaleSamples, 0u);
  // The only long quiet stretch the arrangement means is the fade after the
  // last note-offs (the show has stopped at beat 440, 251.43 s).
  for (auto [start, length] : l.quiet) EXPECT_GE(start, 248.0) << "quiet for " << length << " s from " << start << " s";
}

}  // namespace
