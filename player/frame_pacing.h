// The presentation's render scale over time, once per shown frame: measures
// the frame from swap to swap, lets the scale control choose the next
// frame's scale (with --render-scale auto), keeps the frame rate and the
// scale in the window title while the scale is below 1, and with
// DEMO_FRAME_LOG=FILE writes every frame and every scale change to FILE.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "player/player_state.h"
#include "player/scale_control.h"

namespace player {

class FramePacing {
 public:
  // `renderScale` as StartOptions gives it: 0 automatic, else fixed.
  explicit FramePacing(float renderScale);
  FramePacing(const FramePacing&) = delete;
  FramePacing& operator=(const FramePacing&) = delete;
  ~FramePacing();

  // Right after the swap of the frame drawn for `beats`; `waited`: seconds
  // the frame waited for its scene's code (player/scene_contexts).
  void frameShown(PlayerState& state, float beats, double waited = 0.0);

  float scale() const { return scale_; }

 private:
  void showNote();

  bool automatic_;
  float scale_;
  ScaleControl control_;
  FILE* log_ = nullptr;
  int64_t lastSwapNs_ = 0;
  int64_t rateStartNs_ = 0;  // the frame rate is counted over about a second
  int rateFrames_ = 0;
  double framesPerSecond_ = 0.0;
};

}  // namespace player
