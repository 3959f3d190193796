// The song buffer as the synthesizer's render thread fills it, and writing a
// run of it into a video file's audio stream (silence past the song's end),
// waiting where the render thread has not got that far yet. Shared by
// --capture (on its encoder thread) and --join (on the main thread).
#pragma once

#include <cstdint>
#include <string>

#include "platform/video_file.h"

namespace app {

struct SongAudio {
  const float* frames = nullptr;    // interleaved stereo
  int64_t songFrames = 0;           // frames of the song; the file holds silence after them
  int64_t (*rendered)() = nullptr;  // frames final so far (acquire)
  int64_t firstSample = 0;          // song frame at the start of the file
};

// Appends the file's audio from *written up to `end` frames (counted from
// firstSample) and advances *written; the time spent waiting for the render
// thread is added to *waitNs. Returns false with one line in *error.
bool writeSongAudio(platform::VideoFile* file, const SongAudio& audio, int64_t end, int64_t* written, int64_t* waitNs,
                    std::string* error);

}  // namespace app
