// Audio clock figures: opens the device (SDL_AUDIODRIVER chooses the driver;
// the disk driver needs no hardware), plays the built-in song for a few
// seconds and prints the device's buffered latency, the callback interval
// and its jitter, the clock's step between frames, and how far rendering is
// ahead of playback when playback starts after a start-up of a given length.
//
// usage: audio_clock_bench [START_UP_SECONDS (default 2.0)] [PLAY_SECONDS (default 3.0)]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "player/audio_clock.h"
#include "player/audio_output.h"
#include "player/song_feed.h"

using namespace player;

int main(int argc, char** argv) {
  const double startUp = argc > 1 ? std::atof(argv[1]) : 2.0;
  const double play = argc > 2 ? std::atof(argv[2]) : 3.0;
  int64_t renderStart = 0;
  const SongFeed feed = startSong(nullptr, &renderStart);
  std::this_thread::sleep_for(std::chrono::duration<double>(startUp));
  const int64_t rendered = feed.rendered();
  std::printf("render lead at playback start after %.1f s: %lld frames (%.1f s of audio, %.1f%% of the song)\n",
              startUp, static_cast<long long>(rendered), rendered / 44100.0, 100.0 * rendered / feed.totalFrames);

  startAudio(feed, AudioOptions{});
  std::printf("device latency estimate: %d frames (%.1f ms)\n", audioLatencyFrames(), audioLatencyFrames() / 44.1);
  // Sample the clock as a frame loop would, at about 1 ms intervals.
  std::vector<double> steps;
  float last = playbackSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < play) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const float now = playbackSeconds();
    if (now < last) std::printf("clock went backwards: %f -> %f\n", last, now);
    steps.push_back(now - last);
    last = now;
  }
  double mean = 0, sq = 0, largest = 0;
  for (double s : steps) {
    mean += s;
    largest = std::max(largest, s);
  }
  mean /= steps.size();
  for (double s : steps) sq += (s - mean) * (s - mean);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf(
      "clock: %.3f s of music in %.3f s of wall time; step per 1 ms sample: mean %.3f ms, sd %.3f ms, "
      "largest %.3f ms\n",
      last, wall, mean * 1e3, std::sqrt(sq / steps.size()) * 1e3, largest * 1e3);
  std::fflush(stdout);
  std::_Exit(0);
}
