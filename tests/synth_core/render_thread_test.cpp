// The render thread as the player meets it: while the song renders, a reader
// on another thread copies the frames below renderedFrames() as they are
// published; at the end every copied frame equals the finished buffer, so a
// published frame is final. The thread sanitizer run builds this test too; it
// sees the counters and the reader, not the render loop's vector stores.
#include "synth/render_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "synth/score/song_loader.h"
#include "synth/song_format.h"
#include "synth/synth_start.h"

namespace {

TEST(RenderThread, PublishedFramesAreFinalWhileRenderingGoesOn) {
  const std::string score =
      "song bpm=105 frames=220500 tick=64\ninstrument 2 bass\n"
      "note 0 36 110 1000\nnote 1100 43 100 1000\nnote 2200 31 120 1000\n";
  synth::SongBlock song;
  std::string errors;
  ASSERT_TRUE(synth::compileSongSource("score", score, &song, &errors)) << errors;
  ASSERT_EQ(synth::startSynth(std::move(song)), "");
  const int64_t total = synth::activeSongHeader().totalSamples;
  ASSERT_EQ(total, 220500);

  const float* buffer = synth::songBuffer();
  std::vector<float> copy;
  int64_t last = 0, reads = 0;
  for (;;) {
    const bool finished = synth::renderFinished();
    const int64_t published = synth::renderedFrames();
    ASSERT_GE(published, last) << "the published count went backwards";
    copy.insert(copy.end(), buffer + 2 * last, buffer + 2 * published);
    last = published;
    ++reads;
    if (finished) break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_GE(last, total);
  EXPECT_GT(reads, 2) << "the reader saw the render only once or twice";
  ASSERT_EQ(copy.size(), static_cast<size_t>(2 * last));
  EXPECT_EQ(std::memcmp(copy.data(), buffer, copy.size() * sizeof(float)), 0)
      << "a frame changed after it was published";
  bool sounds = false;
  for (int64_t i = 0; i < 2 * total && !sounds; ++i) sounds = buffer[i] != 0.0f;
  EXPECT_TRUE(sounds);
}

// A live score edit: the render stops part-way and keeps what it published;
// the new song, rendered into another buffer from its beginning, is frame for
// frame the song a fresh start renders.
TEST(RenderThread, ARestartedSongRendersAsAFreshStartDoes) {
  const std::string first =
      "song bpm=105 frames=2646000 tick=64\ninstrument 2 bass\nnote 0 36 110 30000\nnote 35000 43 100 3000\n";
  const std::string second =
      "song bpm=105 frames=441000 tick=64\ninstrument 2 bass\nnote 0 38 110 1000\nnote 1200 45 90 3000\n";
  synth::SongBlock song, next, again;
  std::string errors;
  ASSERT_TRUE(synth::compileSongSource("first", first, &song, &errors)) << errors;
  ASSERT_TRUE(synth::compileSongSource("second", second, &next, &errors)) << errors;
  again = next;
  ASSERT_EQ(synth::startSynth(std::move(song)), "");
  while (synth::renderedFrames() < 4096) std::this_thread::sleep_for(std::chrono::microseconds(200));
  synth::stopRenderThread();
  const int64_t kept = synth::renderedFrames();
  ASSERT_FALSE(synth::renderFinished()) << "the first song finished before it could be stopped";
  std::vector<float> keptFrames(synth::songBuffer(), synth::songBuffer() + 2 * kept);

  std::vector<float> spare(static_cast<size_t>(synth::kSongBufferFrames) * 2, 0.0f);
  ASSERT_EQ(synth::restartSynth(std::move(next), spare.data()), "");
  while (!synth::renderFinished()) std::this_thread::sleep_for(std::chrono::microseconds(500));
  EXPECT_GE(synth::renderedFrames(), 441000);
  EXPECT_EQ(std::memcmp(keptFrames.data(), synth::songBuffer(), keptFrames.size() * sizeof(float)), 0)
      << "the new render wrote into the buffer being played";

  ASSERT_EQ(synth::startSynth(std::move(again)), "");
  while (!synth::renderFinished()) std::this_thread::sleep_for(std::chrono::microseconds(500));
  EXPECT_EQ(std::memcmp(spare.data(), synth::songBuffer(), 441000 * 2 * sizeof(float)), 0)
      << "the restarted render differs from a fresh one";
}

}  // namespace
