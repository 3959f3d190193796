// Dynamics (type 38): compressor (ratio input below 0) or downward expander
// (above 0) driven by a separate detector input, with a logarithmic level
// detector and attack/release smoothing. Render thread only.
#pragma once

#include "synth/node_types.h"

namespace synth {

// Work pairs. Levels are in units of 6 x log2(amplitude): about one dB each,
// 0 = full scale. The coefficients, ratio and threshold are control-rate.
constexpr int kDynAttackCoef = 0;
constexpr int kDynReleaseCoef = 1;
constexpr int kDynRatio = 2;
constexpr int kDynThreshold = 3;
constexpr int kDynEnv = 4;  // smoothed detector level; starts at 0 (full scale)
// Inputs 2..5 the control values were computed from, and a mark set once they were.
constexpr int kDynControlIn = 5;
constexpr int kDynControlReady = 9;

}  // namespace synth
