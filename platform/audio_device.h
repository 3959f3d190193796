// The audio output device through SDL2: one 44,100 Hz stereo 32-bit float
// stream pulled by a callback on SDL's audio thread. SDL converts when the
// device itself runs another format or rate, so the callback always sees
// 44,100 Hz stereo float frames and the music never plays at the wrong speed.
#pragma once

#include <string>

namespace platform {

// Called on the audio thread: fill `frames` stereo frames at `out`.
using AudioCallback = void (*)(void* user, float* out, int frames);

struct AudioDeviceInfo {
  int rate = 0;          // frames per second the callback delivers (44,100)
  int bufferFrames = 0;  // frames the device holds per callback: the latency of one buffer
  std::string driver;    // SDL's driver name
};

// Opens the default device, paused. Returns false with a reason when there is none.
bool openAudioDevice(AudioCallback callback, void* user, AudioDeviceInfo* info, std::string* error);
void pauseAudioDevice(bool paused);
// Holds the callback off (locked) or lets it run again, so the caller can
// move the state the callback reads.
void lockAudioDevice(bool locked);

}  // namespace platform
