// The capture encoder's picture queue and audio wait under threads: the main
// thread fills and submits pictures while the encoder thread encodes them and
// waits for audio a stand-in render thread publishes late; finishing with the
// file kept or dropped. Labelled "thread": the thread-sanitizer build runs it.
// A lossless 64x64 file, no GL.
#include "app/capture_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 64, kFps = 30, kPictures = 24;
constexpr int64_t kFramesPerPicture = 44100 / kFps;
constexpr int64_t kSongFrames = kPictures * kFramesPerPicture;

std::vector<float> song(2 * kSongFrames);
std::atomic<int64_t> published{0};

int64_t rendered() { return published.load(std::memory_order_acquire); }

std::string scratchPath(const char* name) {
  return testing::TempDir() + "capture_encoder_" + std::to_string(getpid()) + "_" + name;
}

// Writes the song in small blocks, more slowly than the encoder takes it.
std::thread startRenderer() {
  published.store(0);
  return std::thread([] {
    for (int64_t at = 0; at < kSongFrames; at += 512) {
      const int64_t end = std::min(at + 512, kSongFrames);
      for (int64_t f = at; f < end; ++f) song[2 * f] = song[2 * f + 1] = 0.25f * static_cast<float>(f % 100) / 100.0f;
      published.store(end, std::memory_order_release);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
}

platform::VideoFile* openFile(const std::string& path) {
  platform::VideoFileSettings settings;
  settings.path = path;
  settings.width = kSide;
  settings.height = kSide;
  settings.fps = kFps;
  settings.lossless = true;
  std::string error;
  platform::VideoFile* file = platform::openVideoFile(settings, &error);
  EXPECT_NE(file, nullptr) << error;
  return file;
}

TEST(CaptureEncoder, QueuesPicturesAndWaitsForAudioAcrossThreads) {
  for (const bool keep : {true, false}) {
    const std::string path = scratchPath(keep ? "kept.mkv" : "dropped.mkv");
    platform::VideoFile* file = openFile(path);
    ASSERT_NE(file, nullptr);
    std::thread renderer = startRenderer();
    app::CaptureEncoder encoder(file, size_t{kSide} * kSide * 4, app::SongAudio{song.data(), kSongFrames, rendered, 0});
    for (int n = 0; n < kPictures; ++n) {
      uint8_t* picture = encoder.nextBuffer();
      ASSERT_NE(picture, nullptr);
      std::memset(picture, n * 10, size_t{kSide} * kSide * 4);
      encoder.submit(picture, (n + 1) * kFramesPerPicture);
    }
    std::string error;
    EXPECT_EQ(encoder.finish(keep, &error), keep) << error;
    renderer.join();
    EXPECT_EQ(std::filesystem::exists(path), keep) << path;
    if (keep) {
      EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
    std::filesystem::remove(path);
  }
}

}  // namespace
