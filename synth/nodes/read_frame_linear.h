// Linear-interpolating read of a frame buffer at a fractional position, used
// by the waveguide's lines and by the sampler. Render thread only.
#pragma once

#include "synth/stereo_pair.h"

namespace synth {

// Reads `frames` (frameCount frames, the same count in both lanes or not) at
// `position`, each lane at its own position. The position is wrapped once into
// [0, frameCount): below 0 it gains frameCount, then at or above frameCount it
// loses it. The frame after the last one is frame 0. Indexes still outside the
// buffer after that single wrap are pinned to its ends, so that no position
// can read outside it.
StereoPair readFrameLinear(const StereoPair* frames, StereoPair frameCount, StereoPair position);

}  // namespace synth
