/*
 * Keeps one SDL output device in file-level state and passes SDL's byte buffers on to the caller's
 * callback as float frames. openAudioDevice stores the callback and leaves the device paused, so
 * sound starts only after pauseAudioDevice(false). While no device is open, pausing and locking do
 * nothing.
 */
#include "platform/audio_device.h"

#include <SDL2/SDL.h>

#include "platform/audio_format.h"

namespace platform {
namespace {

SDL_AudioDeviceID device = 0;
AudioCallback userCallback = nullptr;
void* userData = nullptr;

void sdlCallback(void*, Uint8* stream, int bytes) {
  // A stereo frame is two 4-byte floats, 8 bytes, so a 1024-frame buffer arrives as 8192 bytes.
  userCallback(userData, reinterpret_cast<float*>(stream), bytes / 8);
}

}  // namespace

bool openAudioDevice(AudioCallback callback, void* user, AudioDeviceInfo* info, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  // Stored before the device opens, so the audio thread finds them set on its first call.
  userCallback = callback;
  userData = user;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kAudioChannels;
  want.samples = 1024;
  want.callback = sdlCallback;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the device really runs.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    *error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  if (have.freq != kSampleRate || have.channels != kAudioChannels || have.format != AUDIO_F32SYS) {
    *error = "the audio device refused " + std::to_string(kSampleRate) + " Hz stereo float";
    SDL_CloseAudioDevice(device);
    // Zero marks no device, which keeps the pause and lock calls off the closed one.
    device = 0;
    return false;
  }
  info->rate = have.freq;
  info->bufferFrames = have.samples;
  const char* driver = SDL_GetCurrentAudioDriver();
  info->driver = driver ? driver : "";
  return true;
}

void pauseAudioDevice(bool paused) {
  if (device) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

// SDL's lock nests, so each call with true needs a matching call with false before the callback
// can run again.
void lockAudioDevice(bool locked) {
  if (!device) return;
  if (locked)
    SDL_LockAudioDevice(device);
  else
    SDL_UnlockAudioDevice(device);
}

}  // namespace platform
