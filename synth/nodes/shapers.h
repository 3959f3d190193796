// Sample-by-sample shapers: DcBlocker (34), SoftClip (12) and Saturator (30).
// Render thread only; drive and gain curves on control ticks.
#pragma once

#include "synth/node_types.h"

namespace synth {

constexpr int kDcLastIn = 0;   // DcBlocker: previous input
constexpr int kClipDrive = 0;  // SoftClip: (2a) / (1 - a), control-rate
constexpr int kSatShape = 0;   // Saturator, control-rate
constexpr int kSatPreGain = 1;
constexpr int kSatPostGain = 2;
constexpr int kSatDriveIn = 3;  // the drive and level inputs the gains and shape are made from
constexpr int kSatLevelIn = 4;
constexpr int kSatDesigned = 5;  // 1.0 once they have been made

}  // namespace synth
