// Waveguide (type 53). Reads the current voice's velocity, freq and gate.
// Both line delays are held below the line length: at very low or zero
// frequencies the second one would otherwise reach past a single wrap.
#include "synth/nodes/waveguide.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"
#include "synth/nodes/frame_buffer.h"
#include "synth/nodes/read_frame_linear.h"

namespace synth {

static_assert(2 * kWaveguideLineFrames * sizeof(StereoPair) == kPoolBytes, "the init buffer holds both lines");

namespace {

// Control-rate part, from the voice's velocity and freq.
void updateWaveguide(StereoPair* w, StereoPair velocity, StereoPair freq, StereoPair junction, StereoPair stiffness,
                     StereoPair stretch, StereoPair offsetIn) {
  const StereoPair zero = zeroPair();
  const StereoPair one = dspConst[kOne];
  const StereoPair lineFrames = splat(kWaveguideLineFrames);
  w[kWgPressure] = velocity * dspConst[kOneFifth] + dspConst[kWaveguideBase];
  w[kWgOffset] = offsetIn * dspConst[kRoomScale];
  w[kWgSlope] = splat(5.0) - clampPair(stiffness, zero, one) * dspConst[kFour];
  w[kWgBufferFrames] = lineFrames;
  // One period of the voice's pitch less 1.5 samples.
  StereoPair period = one / freq - one - dspConst[kHalf];
  StereoPair d = pairMax(dspConst[kHalf], pairMin(lineFrames, period));
  StereoPair beta = clampPair(junction, zero, one) * dspConst[kOneFifth] + dspConst[kWaveguideBase];
  StereoPair delay2 = (clampPair(stretch, zero, one) * dspConst[kOneTwelfth] + one - beta) * d;
  const StereoPair longest = lineFrames - one;
  w[kWgDelay1] = pairMin(beta * d, longest);
  w[kWgDelay2] = pairMin(delay2, longest);
}

// One sample after the control-rate part, with this sample's pressure input and gate.
inline void waveguideStep(SynthNode* node, const StereoPair& pressureIn, const StereoPair& gate) {
  StereoPair* w = node->work;
  StereoPair* line1 = static_cast<StereoPair*>(node->buffer);
  StereoPair* line2 = line1 + kWaveguideLineFrames;
  const StereoPair n = w[kWgBufferFrames];
  StereoPair r1 = readFrameLinear(line1, n, w[kWgWritePos1] - w[kWgDelay1]);
  StereoPair r2 = readFrameLinear(line2, n, w[kWgWritePos2] - w[kWgDelay2]);
  node->output = r1;

  StereoPair& loopTone = w[kWgLoopTone];
  loopTone = loopTone * dspConst[kLoopTonePole] + r1 * dspConst[kLoopToneInput];
  StereoPair delta = w[kWgPressure] * pressureIn + loopTone + r2;
  StereoPair e = pairAbs((w[kWgOffset] + delta) * w[kWgSlope]) + dspConst[kThreeQuarters];
  StereoPair rho = clampPair(gate / (e * e * e), dspConst[kOneThousandth], dspConst[kBelowOne]);

  writeFrame(line1, frameIndex(w[kWgWritePos1]), rho * delta - r2);
  writeFrame(line2, frameIndex(w[kWgWritePos2]), rho * delta - loopTone);
  w[kWgWritePos1] = advancePosition(w[kWgWritePos1], n);
  w[kWgWritePos2] = advancePosition(w[kWgWritePos2], n);
}

void processWaveguide(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& junction = pull(node->inputs[0]);
  const StereoPair& stiffness = pull(node->inputs[1]);
  const StereoPair& pressureIn = pull(node->inputs[2]);
  const StereoPair& stretch = pull(node->inputs[3]);
  const StereoPair& offsetIn = pull(node->inputs[4]);
  if (isControlTick())
    updateWaveguide(node->work, currentVoice->param[kParamVelocity], currentVoice->param[kParamFreq], junction,
                    stiffness, stretch, offsetIn);
  waveguideStep(node, pressureIn, currentVoice->param[kParamGate]);
}

void blockWaveguide(NodeBlock& b) {
  SynthNode* node = b.node;
  if (isControlTick()) {
    updateWaveguide(node->work, b.voiceParam(0, kParamVelocity), b.voiceParam(0, kParamFreq), b.input(0, 0),
                    b.input(1, 0), b.input(3, 0), b.input(4, 0));
  }
  for (int s = 0; s < b.samples; ++s) {
    waveguideStep(node, b.input(2, s), b.voiceParam(s, kParamGate));
    b.output[s] = node->output;
  }
}

}  // namespace

void registerWaveguideNodes(NodeTypeTables& t) {
  setProcess(t, kWaveguide, processWaveguide);
  setBlock(t, kWaveguide, blockWaveguide, false);
}

}  // namespace synth
