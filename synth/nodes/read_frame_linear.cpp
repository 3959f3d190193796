// Linear-interpolating frame read with one wrap of the position.
#include "synth/nodes/read_frame_linear.h"

#include "synth/dsp_math.h"
#include "synth/nodes/frame_buffer.h"

namespace synth {

namespace {

// Pins a lane's frame index into [0, last]; a NaN position also lands on 0.
int pinIndex(int i, int last) { return i < 0 ? 0 : (i > last ? last : i); }

}  // namespace

StereoPair readFrameLinear(const StereoPair* frames, StereoPair frameCount, StereoPair position) {
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[7];
  StereoPair p = position;
  p = select(cmpLt(p, zero), p + frameCount, p);
  p = select(cmpGe(p, frameCount), p - frameCount, p);

  const StereoPair base = pairFloor(p);
  const StereoPair frac = p - base;
  FrameIndex count = frameIndex(frameCount);
  FrameIndex i0 = frameIndex(base);
  i0 = {pinIndex(i0.left, count.left - 1), pinIndex(i0.right, count.right - 1)};
  // The frame after the last is frame 0.
  StereoPair next = pairAndNot(cmpLe(frameCount, p + one), base + one);
  FrameIndex i1 = frameIndex(next);
  i1 = {pinIndex(i1.left, count.left - 1), pinIndex(i1.right, count.right - 1)};

  StereoPair f0 = readFrame(frames, i0);
  StereoPair f1 = readFrame(frames, i1);
  return (f1 - f0) * frac + f0;
}

}  // namespace synth
