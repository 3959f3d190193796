// The music clock's arithmetic: the played position in frames from what the
// audio callback has consumed, the device's buffered latency and a steady
// clock stamped at the last callback. Written by the audio thread, read by
// the main thread; the position never goes backwards.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio_format.h"

namespace player {

using platform::kSampleRate;

struct AudioClock {
  // Written by the audio callback under the sequence counter.
  std::atomic<uint32_t> sequence{0};
  std::atomic<uint64_t> consumed{0};       // song frames handed to the device
  std::atomic<int64_t> stampNs{0};         // steady time of the last callback
  std::atomic<int32_t> callbackFrames{0};  // frames of the last callback
  std::atomic<bool> paused{false};         // device paused: no extrapolation
  int32_t latencyFrames = 0;               // frames buffered in the device
  uint64_t startFrame = 0;                 // the position before the first callback
  // Main thread only.
  uint64_t lastReported = 0;
};

// The three values one callback publishes, read as one consistent set.
struct ClockSnapshot {
  uint64_t consumed = 0;
  int64_t stampNs = 0;
  int32_t callbackFrames = 0;
};

// Audio thread: `frames` frames were just handed to the device at `nowNs`.
void clockCallback(AudioClock& clock, int frames, int64_t nowNs);

// Main thread, with the audio callback held off: the device will next play
// from `frame` (a seek); the position may go backwards once, to `frame`.
void clockRestart(AudioClock& clock, uint64_t frame);

// Any thread: the values of the last completed callback or restart, never a
// mix of two (waits out a write in progress).
ClockSnapshot clockSnapshot(const AudioClock& clock);

// Main thread: frames played by `nowNs`. Between callbacks the position moves
// on with the steady clock, at most one callback's worth; it never decreases.
uint64_t clockPlayedFrames(AudioClock& clock, int64_t nowNs);

// Exact integer -> single precision -> / 44100 in single precision.
inline float framesToSeconds(uint64_t frames) {
  return static_cast<float>(static_cast<uint32_t>(frames)) / static_cast<float>(kSampleRate);
}

int64_t steadyNowNs();

}  // namespace player
