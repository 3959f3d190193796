// Reads a frame log of the presentation (DEMO_FRAME_LOG=FILE) and prints
// per scene the frame rate and render scale, the frame rate over four beats
// from the scene's fifth, the first frame after each scene cut against the
// scene's median frame, and the scale changes with any made inside a beat.
#pragma once

#include <string>

namespace showbench {

// Returns the exit code: 0, or 1 when the file cannot be read or holds no frame.
int summariseFrameLog(const std::string& path);

}  // namespace showbench
