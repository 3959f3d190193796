// The music clock's conversions, its behaviour under a fake device that
// consumes in bursts and its sequence lock under concurrent readers; the
// callback's copy of published frames only; and the start-up rule for how far
// rendering must be ahead.
#include "player/audio_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <thread>
#include <vector>

#include "player/audio_output.h"

using namespace player;

TEST(MusicClock, FramesConvertExactlyToSecondsAndBeats) {
  EXPECT_EQ(framesToSeconds(44100), 1.0f);
  EXPECT_EQ(framesToSeconds(44100) * (105.0f / 60.0f), 1.75f);
  EXPECT_EQ(framesToSeconds(11088000) * 1.75f, 440.0f);
  // Every position of the song, converted exactly and divided once in single
  // precision, gives the single-precision value nearest frames / 44100: no
  // float neighbour lies closer. (q * 44100 is exact in double: 24 + 16 bits.)
  // A reciprocal multiply or a rounded conversion fails this for many frames.
  for (uint32_t frames = 0; frames <= 11092000; ++frames) {
    const float q = framesToSeconds(frames);
    const double error = std::fabs(static_cast<double>(q) * 44100.0 - frames);
    for (float neighbour : {std::nextafter(q, 0.0f), std::nextafter(q, 1e9f)})
      ASSERT_LE(error, std::fabs(static_cast<double>(neighbour) * 44100.0 - frames)) << frames << " frames";
  }
}

TEST(MusicClock, MonotonicAndCloseToThePlayedPositionUnderBursts) {
  AudioClock clock;
  clock.latencyFrames = 1024;
  const int64_t ms = 1000000;
  // A device that asks for 1024 frames at irregular moments, sometimes two
  // callbacks back to back.
  const struct {
    int64_t atMs;
    int frames;
  } callbacks[] = {{0, 1024}, {23, 1024}, {24, 1024}, {70, 1024}, {92, 1024}, {93, 1024}, {140, 1024}};
  uint64_t last = 0;
  size_t next = 0;
  for (int64_t t = 0; t <= 200; ++t) {
    while (next < std::size(callbacks) && callbacks[next].atMs == t) {
      clockCallback(clock, callbacks[next].frames, t * ms);
      ++next;
    }
    const uint64_t played = clockPlayedFrames(clock, t * ms);
    ASSERT_GE(played, last) << "went backwards at " << t << " ms";
    last = played;
  }
  // 7 callbacks handed over 7168 frames, of which 2048 were still queued at
  // the last one; since then the position moved on by one callback's worth
  // at most, however long the device stays silent.
  EXPECT_EQ(last, 7168u - 2048u + 1024u);
  EXPECT_EQ(clockPlayedFrames(clock, 10000 * ms), 7168u - 2048u + 1024u);
}

TEST(MusicClock, ReadersNeverSeeValuesOfTwoDifferentCallbacks) {
  // One writer publishes callbacks as fast as it can; each one's stamp encodes
  // its consumed total and its frame count, so a reader that mixes the values
  // of two callbacks sees a stamp that does not match. One reader also runs
  // the main thread's position query, which must never go backwards.
  AudioClock clock;
  clock.latencyFrames = 64;
  constexpr int kCallbacks = 200000;
  auto framesOf = [](int k) { return 1 + (k * 37) % 1000; };
  std::atomic<bool> done{false};
  std::thread writer([&] {
    uint64_t consumed = 0;
    for (int k = 0; k < kCallbacks; ++k) {
      const int frames = framesOf(k);
      consumed += static_cast<uint64_t>(frames);
      clockCallback(clock, frames, static_cast<int64_t>(consumed * 1024 + static_cast<uint64_t>(frames)));
    }
    done = true;
  });
  auto reader = [&](bool queryPosition, int* torn, uint64_t* reads) {
    uint64_t lastConsumed = 0, lastPlayed = 0;
    while (!done.load()) {
      const ClockSnapshot s = clockSnapshot(clock);
      if (s.stampNs != static_cast<int64_t>(s.consumed * 1024 + static_cast<uint64_t>(s.callbackFrames)) ||
          s.consumed < lastConsumed)
        ++*torn;
      lastConsumed = s.consumed;
      if (queryPosition) {
        const uint64_t played = clockPlayedFrames(clock, s.stampNs);
        if (played < lastPlayed) ++*torn;
        lastPlayed = played;
      }
      ++*reads;
    }
  };
  int torn[3] = {};
  uint64_t reads[3] = {};
  std::thread readers[3] = {std::thread(reader, true, &torn[0], &reads[0]),
                            std::thread(reader, false, &torn[1], &reads[1]),
                            std::thread(reader, false, &torn[2], &reads[2])};
  writer.join();
  for (std::thread& r : readers) r.join();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(torn[r], 0) << "reader " << r << " of " << reads[r] << " reads";
  const ClockSnapshot last = clockSnapshot(clock);
  EXPECT_EQ(last.callbackFrames, framesOf(kCallbacks - 1));
  EXPECT_EQ(last.stampNs, static_cast<int64_t>(last.consumed * 1024 + static_cast<uint64_t>(last.callbackFrames)));
}

TEST(MusicClock, PausedClockStandsStill) {
  AudioClock clock;
  clock.latencyFrames = 512;
  clockCallback(clock, 512, 0);
  clockCallback(clock, 512, 1000000);
  clock.paused = true;
  const uint64_t a = clockPlayedFrames(clock, 2000000);
  const uint64_t b = clockPlayedFrames(clock, 900000000);
  EXPECT_EQ(a, b);
}

TEST(AudioOutput, CallbackPlaysOnlyPublishedFrames) {
  std::vector<float> song(2 * 100);
  for (size_t i = 0; i < song.size(); ++i) song[i] = 1.0f + static_cast<float>(i);
  static int64_t rendered = 40;
  SongFeed feed{song.data(), 100, [] { return rendered; }, 105.0f};
  std::vector<float> out(2 * 32, -7.0f);
  const struct {
    uint64_t position, rendered;
    int copied;
  } cases[] = {{0, 40, 32}, {30, 40, 10}, {40, 40, 0}, {90, 100, 10}, {100, 100, 0}, {90, 1000, 10}};
  for (const auto& c : cases) {
    rendered = c.rendered;
    std::fill(out.begin(), out.end(), -7.0f);
    EXPECT_EQ(fillAudio(feed, c.position, out.data(), 32), c.copied);
    for (int i = 0; i < 64; ++i) {
      const float expected = i < 2 * c.copied ? song[c.position * 2 + i] : 0.0f;
      ASSERT_EQ(out[i], expected) << "position " << c.position << " sample " << i;
    }
  }
}

TEST(AudioOutput, RenderLeadRule) {
  const uint64_t total = 11092000;
  const struct {
    uint64_t rendered;
    double seconds;
    uint64_t start;
    bool sufficient;
  } cases[] = {
      {total, 1.0, 0, true},         // all rendered
      {441000, 1.0, 0, true},        // ten times real time
      {30000, 0.5, 0, false},        // under one second of lead
      {88200, 4.0, 0, false},        // half real time: playback would overtake
      {88200 * 3, 1.0, 0, true},     // three times real time
      {441000, 1.0, 441000, false},  // nothing rendered past the start frame
  };
  for (const auto& c : cases)
    EXPECT_EQ(renderLeadSufficient(c.rendered, c.seconds, c.start, total), c.sufficient)
        << c.rendered << " frames in " << c.seconds << " s from " << c.start;
}

namespace {

// A slow renderer publishing frames of a buffer whose unrendered frames hold NaN.
std::vector<float> slowBuffer;
std::atomic<int64_t> slowPublished{0};
int64_t slowRendered() { return slowPublished.load(std::memory_order_acquire); }

}  // namespace

TEST(AudioOutput, SlowRenderThreadNeverLetsTheDeviceReadAnUnrenderedFrame) {
  const uint32_t total = 44100;
  slowBuffer.assign(2 * total, std::numeric_limits<float>::quiet_NaN());
  slowPublished = 0;
  std::thread renderer([&] {
    for (uint32_t frame = 0; frame < total; frame += 64) {
      for (uint32_t i = frame; i < std::min(total, frame + 64); ++i) slowBuffer[2 * i] = slowBuffer[2 * i + 1] = 0.5f;
      slowPublished.store(std::min(total, frame + 64), std::memory_order_release);
      if (frame % 4096 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  SongFeed feed{slowBuffer.data(), total, slowRendered, 105.0f};
  std::vector<float> out(2 * 256);
  uint64_t position = 0;
  int silentCallbacks = 0;
  while (position < total) {
    const int copied = fillAudio(feed, position, out.data(), 256);
    for (float v : out) ASSERT_FALSE(std::isnan(v)) << "an unrendered frame was played at " << position;
    silentCallbacks += copied < 256;
    position += 256;
  }
  renderer.join();
  // The device ran ahead of rendering at least once and got silence then.
  EXPECT_GT(silentCallbacks, 0);
}
