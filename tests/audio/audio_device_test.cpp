// The audio output with a real device thread: SDL's disk driver consumes at
// the real-time pace and writes what it is given to a scratch file, while a
// render thread publishes frames and the main thread polls the clock, keeps
// the render lead, pauses and seeks as the frame loop does. The thread
// sanitizer run builds this test too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "player/audio_clock.h"
#include "player/audio_output.h"

namespace {

constexpr uint32_t kTotal = 4 * 44100;
std::vector<float> song;
std::atomic<int64_t> published{0};
int64_t publishedFrames() { return published.load(std::memory_order_acquire); }

TEST(AudioDevice, PlaysOnlyRenderedFramesWhileTheMainThreadPausesAndSeeks) {
  const std::string out = "/tmp/demo-audio-device-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  // Unrendered frames hold NaN: a device that plays one writes a NaN.
  song.assign(2 * kTotal, std::numeric_limits<float>::quiet_NaN());
  std::atomic<bool> stop{false};
  std::thread renderer([&] {
    // About ten times real time (done in about 0.4 s): 64 frames at a time,
    // a pause every 1024 frames, so the device starts before rendering ends.
    for (uint32_t frame = 0; frame < kTotal && !stop.load(); frame += 64) {
      const uint32_t end = std::min(frame + 64, kTotal);  // the song is not whole blocks long
      for (uint32_t i = frame; i < end; ++i) song[2 * i] = song[2 * i + 1] = 0.25f;
      published.store(end, std::memory_order_release);
      if (frame % 1024 == 0) std::this_thread::sleep_for(std::chrono::microseconds(2000));
    }
  });
  player::SongFeed feed{song.data(), kTotal, publishedFrames, 105.0f};
  player::startAudio(feed, player::AudioOptions{});
  ASSERT_GT(player::audioLatencyFrames(), 0) << "the disk driver did not open";

  float last = 0.0f;
  const auto start = std::chrono::steady_clock::now();
  auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  bool paused = false, resumed = false;
  float atResume = 0.0f;
  while (elapsedMs() < 700) {
    player::keepRenderAhead();
    const float now = player::playbackSeconds();
    ASSERT_GE(now, last) << "the clock went backwards at " << elapsedMs() << " ms";
    last = now;
    if (!paused && elapsedMs() >= 300) {
      player::setPlaybackPaused(true);
      paused = true;
      // While paused a seek only moves the held position, at most to the rendered frames.
      const uint64_t target = player::seekPlayback(44100 / 2);
      EXPECT_LE(target, static_cast<uint64_t>(publishedFrames()));
      last = player::playbackSeconds();
    }
    if (paused && !resumed && elapsedMs() >= 400) {
      player::setPlaybackPaused(false);
      resumed = true;
      atResume = player::playbackSeconds();
      EXPECT_GE(atResume, player::framesToSeconds(44100 / 2)) << "playback resumes from the held position";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  player::setPlaybackPaused(true);
  stop = true;
  renderer.join();
  // 0.3 s of wall time after the resume, with the song rendered by then.
  EXPECT_GT(last - atResume, 0.05f) << "the clock did not follow the device after the resume";

  std::ifstream file(out, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  file.close();
  std::remove(out.c_str());
  ASSERT_GT(bytes.size(), 44100u) << "the device was given less than an eighth of a second";
  std::vector<float> played(bytes.size() / sizeof(float));
  std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
  for (size_t i = 0; i < played.size(); ++i)
    ASSERT_FALSE(std::isnan(played[i])) << "an unrendered frame was played at frame " << i / 2;
}

}  // namespace
