// The measured runs of the show benchmark, each in a process of its own so
// the driver's shader cache setting and the peak memory are its own. Each
// prints its figures to stdout and returns the exit code.
#pragma once

#include <vector>

namespace showbench {

// Headless start-up to the first frame at 1280x720 as the presentation
// starts; workers 0 builds the programs one after another on the main thread.
int runStartUp(int buildWorkers);

// Median and worst frame of each scene's pass list over a spread of beats,
// after the presentation's start-up.
int runFrames(int width, int height);

// CPU time of each pass of the frame at `beat`, for finding where a frame
// spends its time (not part of the whole run).
int runPasses(float beat, int width, int height);

// A hash of the window image at each beat (1280x720) after the start-up with
// `buildWorkers` workers (0: serial), for checking that speed work leaves
// the pictures unchanged.
int runFrameHashes(int buildWorkers, const std::vector<float>& beats);

// The presentation's working set: the song rendering on its thread while
// the start-up runs and frames of every scene are drawn at 1280x720.
int runPresentation();

// The show's start as a viewer sees it: the song starts rendering, the
// start-up runs, then frames follow the play position (from the first frame
// on) for `seconds`; prints how far the rendered song is ahead of the play
// position then. Run it under taskset for a small machine.
int runRenderAhead(double seconds);

}  // namespace showbench
