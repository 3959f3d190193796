/*
 * Reports the seconds since startMusicClock on the steady clock, plus an offset read once at that
 * start.
 */
#include "player/music_clock.h"

#include <chrono>
#include <cstdlib>

namespace player {
namespace {

std::chrono::steady_clock::time_point startTime;
float offsetSeconds = 0.0f;

}  // namespace

float testClockOffset() {
  // Unset gives 0, and so does text that does not begin with a number.
  const char* text = std::getenv("DEMO_TEST_CLOCK_OFFSET");
  return text ? std::strtof(text, nullptr) : 0.0f;
}

void startMusicClock() {
  offsetSeconds = testClockOffset();
  startTime = std::chrono::steady_clock::now();
}

float playbackSeconds() {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime;
  return static_cast<float>(elapsed.count()) + offsetSeconds;
}

}  // namespace player
