// The presentation's clock: the played position in seconds. Until audio
// playback drives it, it is the wall clock since the end of start-up.
// Main thread only.
#pragma once

namespace player {

// Starts the clock at 0 (plus the test offset, see below).
void startMusicClock();
float playbackSeconds();

// Test hook: DEMO_TEST_CLOCK_OFFSET (seconds, from the environment) is added
// to the clock so a test can reach the end of the timeline quickly.
float testClockOffset();

}  // namespace player
