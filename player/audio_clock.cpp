// The music clock: a sequence lock between the audio callback (writer) and
// the position query (reader), and the played-position arithmetic over it.
#include "player/audio_clock.h"

#include <algorithm>
#include <chrono>

namespace player {

int64_t steadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

// The writer side of the sequence lock (one writer at a time: the audio
// callback, or the main thread while the callback is held off). The counter
// goes odd, the release fence keeps the data stores after that store, and
// the release store of the even count publishes them.
void publish(AudioClock& clock, uint64_t consumed, int64_t stampNs, int32_t frames) {
  const uint32_t sequence = clock.sequence.load(std::memory_order_relaxed);
  clock.sequence.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  clock.consumed.store(consumed, std::memory_order_relaxed);
  clock.stampNs.store(stampNs, std::memory_order_relaxed);
  clock.callbackFrames.store(frames, std::memory_order_relaxed);
  clock.sequence.store(sequence + 2, std::memory_order_release);
}

}  // namespace

void clockCallback(AudioClock& clock, int frames, int64_t nowNs) {
  const uint64_t consumed = clock.consumed.load(std::memory_order_relaxed) + static_cast<uint64_t>(frames);
  publish(clock, consumed, nowNs, frames);
}

void clockRestart(AudioClock& clock, uint64_t frame) {
  publish(clock, 0, 0, 0);
  clock.startFrame = frame;
  clock.lastReported = frame;
}

ClockSnapshot clockSnapshot(const AudioClock& clock) {
  // The reader side: the acquire fence keeps the data loads before the
  // second counter load, so an unchanged even count means no write overlapped.
  for (;;) {
    const uint32_t before = clock.sequence.load(std::memory_order_acquire);
    ClockSnapshot snapshot;
    snapshot.consumed = clock.consumed.load(std::memory_order_relaxed);
    snapshot.stampNs = clock.stampNs.load(std::memory_order_relaxed);
    snapshot.callbackFrames = clock.callbackFrames.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1) == 0 && clock.sequence.load(std::memory_order_relaxed) == before) return snapshot;
  }
}

uint64_t clockPlayedFrames(AudioClock& clock, int64_t nowNs) {
  const ClockSnapshot snapshot = clockSnapshot(clock);
  const uint64_t consumed = snapshot.consumed;
  const int64_t stamp = snapshot.stampNs;
  const int32_t frames = snapshot.callbackFrames;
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
