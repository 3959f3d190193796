// The progress line of --capture and --join on stderr: frames done, frames per second,
// elapsed time and the estimated time left. On a terminal one line is
// rewritten in place (at most ten times a second); otherwise a new line is
// written at every fifth percent, so logs stay short.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace app {

struct ProgressLine {
  int64_t total = 0;
  bool terminal = false;
  std::FILE* out = stderr;
  int64_t startNs = 0;
  int64_t lastDrawNs = 0;
  int lastStep = 0;  // fifth-percent steps written so far (not on a terminal)
  std::string label = "capture";
};

ProgressLine startProgress(int64_t total, bool terminal, const std::string& label = "capture");

// Text of the line, e.g. "capture: 120/138 frames (86%), 4.1 fps, elapsed 0:29, ETA 0:04".
std::string progressText(int64_t done, int64_t total, double elapsedSeconds, const std::string& label = "capture");

// Call after each frame; writes the line when it is due (always at the end).
void updateProgress(ProgressLine& progress, int64_t done);

}  // namespace app
