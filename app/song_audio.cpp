#include "app/song_audio.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "player/audio_clock.h"

namespace app {
namespace {

constexpr int64_t kAudioChunk = 4096;  // audio frames per write

}  // namespace

bool writeSongAudio(platform::VideoFile* file, const SongAudio& audio, int64_t end, int64_t* written, int64_t* waitNs,
                    std::string* error) {
  static const std::vector<float> silence(2 * kAudioChunk, 0.0f);
  while (*written < end) {
    const int64_t songFrame = audio.firstSample + *written;
    int64_t count = std::min(kAudioChunk, end - *written);
    const float* source = silence.data();
    if (songFrame < audio.songFrames) {
      count = std::min(count, audio.songFrames - songFrame);
      // The render thread runs far ahead of any capture; wait in the rare case it is not.
      const int64_t waitStart = player::steadyNowNs();
      while (audio.rendered && audio.rendered() < songFrame + count)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      *waitNs += player::steadyNowNs() - waitStart;
      source = audio.frames + 2 * songFrame;
    }
    if (!platform::writeAudioFrames(file, source, count, error)) return false;
    *written += count;
  }
  return true;
}

}  // namespace app
