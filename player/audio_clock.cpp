#include "player/audio_clock.h"

#include <algorithm>
#include <chrono>

namespace player {

int64_t steadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void clockCallback(AudioClock& clock, int frames, int64_t nowNs) {
  clock.sequence.fetch_add(1, std::memory_order_acq_rel);  // odd: writing
  clock.consumed.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
  clock.stampNs.store(nowNs, std::memory_order_relaxed);
  clock.callbackFrames.store(frames, std::memory_order_relaxed);
  clock.sequence.fetch_add(1, std::memory_order_release);  // even: done
}

void clockRestart(AudioClock& clock, uint64_t frame) {
  clock.sequence.fetch_add(1, std::memory_order_acq_rel);
  clock.consumed.store(0, std::memory_order_relaxed);
  clock.stampNs.store(0, std::memory_order_relaxed);
  clock.callbackFrames.store(0, std::memory_order_relaxed);
  clock.sequence.fetch_add(1, std::memory_order_release);
  clock.startFrame = frame;
  clock.lastReported = frame;
}

uint64_t clockPlayedFrames(AudioClock& clock, int64_t nowNs) {
  uint64_t consumed = 0;
  int64_t stamp = 0;
  int32_t frames = 0;
  for (;;) {
    const uint32_t before = clock.sequence.load(std::memory_order_acquire);
    consumed = clock.consumed.load(std::memory_order_relaxed);
    stamp = clock.stampNs.load(std::memory_order_relaxed);
    frames = clock.callbackFrames.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1) == 0 && clock.sequence.load(std::memory_order_relaxed) == before) break;
  }
  uint64_t played = clock.startFrame;
  if (consumed > 0) {
    // At a callback the device still holds its buffer and the frames just
    // handed over; the frames before those have been played.
    const uint64_t queued = static_cast<uint64_t>(clock.latencyFrames) + static_cast<uint64_t>(frames);
    played += consumed > queued ? consumed - queued : 0;
    if (!clock.paused.load(std::memory_order_relaxed) && nowNs > stamp) {
      const double elapsed = static_cast<double>(nowNs - stamp) * 1e-9 * kSampleRate;
      played += static_cast<uint64_t>(std::min(elapsed, static_cast<double>(frames)));
    }
  }
  clock.lastReported = std::max(clock.lastReported, played);
  return clock.lastReported;
}

}  // namespace player
