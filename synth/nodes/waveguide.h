// Waveguide node type (53): two delay lines in one loop tuned to the current
// voice's pitch, joined by a pressure-dependent reflection that sounds while
// the key is held and damps the loop once it is released. Per-voice only.
#pragma once

#include "synth/node_types.h"

namespace synth {

// Work pairs; the delays and junction parameters are control-rate.
constexpr int kWgWritePos1 = 0;
constexpr int kWgWritePos2 = 1;
constexpr int kWgDelay1 = 2;
constexpr int kWgDelay2 = 3;
constexpr int kWgPressure = 4;
constexpr int kWgOffset = 5;
constexpr int kWgSlope = 6;
constexpr int kWgLoopTone = 7;
constexpr int kWgBufferFrames = 8;

constexpr int kWaveguideLineFrames = 6 * 1640;  // 9,840 frames per line; line 2 follows line 1

}  // namespace synth
