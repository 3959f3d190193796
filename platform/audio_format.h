// The show's one audio format: 44,100 stereo frames per second, 32-bit float.
// The song is rendered, played, captured and written at this rate; every
// layer takes the rate from here.
#pragma once

namespace platform {

inline constexpr int kSampleRate = 44100;  // frames per second
inline constexpr int kAudioChannels = 2;   // interleaved left, right

}  // namespace platform
