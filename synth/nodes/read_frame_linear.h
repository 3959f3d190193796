// Linear-interpolating read of a frame buffer at a fractional position, used
// by the waveguide's lines and by the sampler. Render thread only. Inline: it
// runs once per sample for every sampler voice and waveguide line.
#pragma once

#include "synth/dsp_math.h"
#include "synth/nodes/frame_buffer.h"
#include "synth/stereo_pair.h"

namespace synth {

// Pins a lane's frame index into [0, last]; a NaN position also lands on 0.
inline int pinFrameIndex(int i, int last) { return i < 0 ? 0 : (i > last ? last : i); }

// Reads `frames` (frameCount frames, the same count in both lanes or not) at
// `position`, each lane at its own position. The position is wrapped once into
// [0, frameCount): below 0 it gains frameCount, then at or above frameCount it
// loses it. The frame after the last one is frame 0. Indexes still outside the
// buffer after that single wrap are pinned to its ends, so that no position
// can read outside it.
inline StereoPair readFrameLinear(const StereoPair* frames, StereoPair frameCount, StereoPair position) {
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  // Most reads lie inside the buffer with a next frame after them: there the
  // wrap, the pins and the end test below change nothing, so they are skipped.
  if (_mm_movemask_pd(pairAnd(cmpLe(zero, position), cmpLt(position + one, frameCount)).v) == 3) {
    const StereoPair base = pairFloor(position);
    const FrameIndex i0 = frameIndex(base);
    const FrameIndex count = frameIndex(frameCount);
    if (i0.left + 1 < count.left && i0.right + 1 < count.right) {
      StereoPair f0 = readFrame(frames, i0);
      StereoPair f1 = readFrame(frames, {i0.left + 1, i0.right + 1});
      return (f1 - f0) * (position - base) + f0;
    }
  }
  StereoPair p = position;
  p = select(cmpLt(p, zero), p + frameCount, p);
  p = select(cmpGe(p, frameCount), p - frameCount, p);

  const StereoPair base = pairFloor(p);
  const StereoPair frac = p - base;
  FrameIndex count = frameIndex(frameCount);
  FrameIndex i0 = frameIndex(base);
  i0 = {pinFrameIndex(i0.left, count.left - 1), pinFrameIndex(i0.right, count.right - 1)};
  // The frame after the last is frame 0.
  StereoPair next = pairAndNot(cmpLe(frameCount, p + one), base + one);
  FrameIndex i1 = frameIndex(next);
  i1 = {pinFrameIndex(i1.left, count.left - 1), pinFrameIndex(i1.right, count.right - 1)};

  StereoPair f0 = readFrame(frames, i0);
  StereoPair f1 = readFrame(frames, i1);
  return (f1 - f0) * frac + f0;
}

}  // namespace synth
