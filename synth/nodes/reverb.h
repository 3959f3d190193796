// Reverb node type (36): eight low-pass-feedback combs in parallel, four
// all-passes in series, a DC blocker and a stereo width control. Fed in mono.
// Render thread only; no control-rate part.
#pragma once

#include "synth/node_types.h"

namespace synth {

constexpr int kReverbLines = 12;  // lines 0..7 combs, 8..11 all-passes
constexpr int kReverbCombs = 8;
constexpr int kReverbRegionFrames = 1640;  // longest line, 1617 + 23 frames
constexpr int kReverbSpread = 23;          // extra frames in one lane of each line

// Work pairs: linePos[12], combTone[8], hpIn; hpOut lives in the node's active.
constexpr int kRevLinePos = 0;
constexpr int kRevCombTone = 12;
constexpr int kRevHpIn = 20;

// Length in frames of line k per lane: its base length (1617 for line 0 down
// to 225 for line 11) plus the spread in the right lane for even k, the left for odd k.
StereoPair reverbLineLength(int k);

}  // namespace synth
