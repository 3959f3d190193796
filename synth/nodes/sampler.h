// SampleSelect (type 52) names one sample bank entry; Sampler (type 42) plays
// its frames at a pitch-controlled rate, forwards or backwards, optionally
// looping with a crossfade at the seam. Render thread only; control-rate work
// on control ticks, one or two interpolated frame reads per sample.
#pragma once

#include "synth/flag_fields.h"
#include "synth/node_types.h"

namespace synth {

// SampleSelect work pairs: the frame count (both lanes) and the frame pointer.
constexpr int kSelFrames = 0;
constexpr int kSelData = 1;

// Sampler work pairs. Positions and lengths are in frames.
constexpr int kSmpPlayPos = 0;  // relative to the start offset
constexpr int kSmpLoopStart = 1;
constexpr int kSmpLoopEnd = 2;
constexpr int kSmpFadeLen = 3;    // at least 1
constexpr int kSmpLoopLatch = 4;  // mask, sticky once the loop was entered
constexpr int kSmpStartOffset = 5;
constexpr int kSmpRate = 6;    // frames per output sample
constexpr int kSmpFrames = 7;  // copied from the SampleSelect on control ticks
constexpr int kSmpData = 8;

constexpr uint16_t kSamplerLoopFlag = flagMask(kSampler, "loop");

// The frame pointer kept in a work pair.
const StereoPair* workFrames(const SynthNode* node, int pair);

}  // namespace synth
