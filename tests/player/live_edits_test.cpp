// Live edits' pieces without a window: a driver log line mapped from the
// assembled program's line to its text file, and the crossfade of a song
// switch (the old song's frames before it, the new song's after it, the
// same however the device splits its buffers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/audio_output.h"
#include "player/live/live_shaders.h"

namespace {

TEST(LiveEdits, DriverLogLinesNameTheTextsOwnLine) {
  const std::vector<std::string> texts = {"#version 420\nuniform float a;\n", "void main() {\n  x\n}\n"};
  const std::vector<std::string> files = {"shaders/common/prelude.glsl", "shaders/post/grade.glsl"};
  const struct {
    std::string log, mapped;
  } cases[] = {
      {"0:1(1): error: bad version", "shaders/common/prelude.glsl:1: error: bad version"},
      {"0:2(15): warning: unused", "shaders/common/prelude.glsl:2: warning: unused"},
      {"0:3(1): error: first line", "shaders/post/grade.glsl:1: error: first line"},
      {"0:4(3): error: syntax error, unexpected NEW_IDENTIFIER",
       "shaders/post/grade.glsl:2: error: syntax error, "
       "unexpected NEW_IDENTIFIER"},
      {"0:9(1): error: past the end", "0:9(1): error: past the end"},
      {"error: linking with uncompiled shader", "error: linking with uncompiled shader"},
  };
  for (const auto& c : cases) EXPECT_EQ(live::mapLogLine(c.log, texts, files), c.mapped) << c.log;
}

TEST(LiveEdits, TheSwitchCrossfadesFromTheOldSongToTheNew) {
  constexpr int kFrames = 1000;
  std::vector<float> oldSong(2 * kFrames, 1.0f);
  player::SongFeed from;
  from.frames = oldSong.data();
  from.totalFrames = kFrames;
  auto run = [&](std::vector<int> splits) {
    std::vector<float> out(2 * 600, 0.0f);  // the new song: silence
    int left = player::kSwitchFadeFrames, at = 0;
    for (int n : splits) {
      left = player::mixSwitchFade(from, 100 + at, left, out.data() + 2 * at, n);
      at += n;
    }
    EXPECT_EQ(left, 0);
    return out;
  };
  const std::vector<float> whole = run({600});
  EXPECT_EQ(whole, run({100, 37, 463})) << "the fade depends on the device's buffer sizes";
  EXPECT_EQ(whole[0], 1.0f) << "the fade starts from the old song";
  for (int i = 1; i < player::kSwitchFadeFrames; ++i) ASSERT_LT(whole[2 * i], whole[2 * i - 2]) << "frame " << i;
  for (int i = player::kSwitchFadeFrames; i < 600; ++i) ASSERT_EQ(whole[2 * i], 0.0f) << "frame " << i;
}

}  // namespace
