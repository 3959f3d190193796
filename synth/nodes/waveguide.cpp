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
  // Stiffness 0 gives slope 5 and stiffness 1 gives slope 1; input outside 0..1 is held to those
  // ends.
  w[kWgSlope] = splat(5.0) - clampPair(stiffness, zero, one) * dspConst[kFour];
  w[kWgBufferFrames] = lineFrames;
  // One period of the voice's pitch less 1.5 samples.
  StereoPair period = one / freq - one - dspConst[kHalf];
  // A freq of 0.01 cycles per sample gives 100 - 1.5 = 98.5 frames. Freq 0 divides to infinity,
  // which the minimum turns into the full line length, and a very high freq stops at half a frame.
  StereoPair d = pairMax(dspConst[kHalf], pairMin(lineFrames, period));
  StereoPair beta = clampPair(junction, zero, one) * dspConst[kOneFifth] + dspConst[kWaveguideBase];
  StereoPair delay2 = (clampPair(stretch, zero, one) * dspConst[kOneTwelfth] + one - beta) * d;
  const StereoPair longest = lineFrames - one;
  w[kWgDelay1] = pairMin(beta * d, longest);
  w[kWgDelay2] = pairMin(delay2, longest);
}

// What one sample reads but does not change, and what it moves.
struct WaveguideView {
  StereoPair* line1;
  StereoPair* line2;
  StereoPair frames;
  StereoPair delay1;
  StereoPair delay2;
  StereoPair pressure;
  StereoPair offset;
  StereoPair slope;
};
// Carried from sample to sample, so it has to be written back to the work pairs after the last
// one.
struct WaveguideState {
  StereoPair writePos1;
  StereoPair writePos2;
  StereoPair loopTone;
};

// Copies the control-rate values, so take the view after updateWaveguide has run for the tick, or
// the old delays stay in use.
WaveguideView waveguideView(const SynthNode* node) {
  const StereoPair* w = node->work;
  StereoPair* line1 = static_cast<StereoPair*>(node->buffer);
  return {line1,
          line1 + kWaveguideLineFrames,
          w[kWgBufferFrames],
          w[kWgDelay1],
          w[kWgDelay2],
          w[kWgPressure],
          w[kWgOffset],
          w[kWgSlope]};
}

// One sample after the control-rate part, with this sample's pressure input
// and gate; returns the output.
inline StereoPair waveguideSample(const WaveguideView& v, WaveguideState& st, const StereoPair& pressureIn,
                                  const StereoPair& gate) {
  // Both reads come before the writes below, so the sample works on what earlier samples left in
  // the lines.
  const StereoPair r1 = readFrameLinear(v.line1, v.frames, st.writePos1 - v.delay1);
  const StereoPair r2 = readFrameLinear(v.line2, v.frames, st.writePos2 - v.delay2);
  st.loopTone = st.loopTone * dspConst[kLoopTonePole] + r1 * dspConst[kLoopToneInput];
  StereoPair delta = v.pressure * pressureIn + st.loopTone + r2;
  // e is at least 0.75, so the division below cannot meet zero. With gate 1, slope 5 and offset +
  // delta = 0.25, e is 2 and rho is 1/8; at gate 0 rho falls to its lower limit.
  StereoPair e = pairAbs((v.offset + delta) * v.slope) + dspConst[kThreeQuarters];
  StereoPair rho = clampPair(gate / (e * e * e), dspConst[kOneThousandth], dspConst[kBelowOne]);

  writeFrame(v.line1, frameIndex(st.writePos1), rho * delta - r2);
  writeFrame(v.line2, frameIndex(st.writePos2), rho * delta - st.loopTone);
  st.writePos1 = advancePosition(st.writePos1, v.frames);
  st.writePos2 = advancePosition(st.writePos2, v.frames);
  return r1;
}

WaveguideState waveguideState(const StereoPair* w) { return {w[kWgWritePos1], w[kWgWritePos2], w[kWgLoopTone]}; }

void keepWaveguideState(StereoPair* w, const WaveguideState& st) {
  w[kWgWritePos1] = st.writePos1;
  w[kWgWritePos2] = st.writePos2;
  w[kWgLoopTone] = st.loopTone;
}

inline void waveguideStep(SynthNode* node, const StereoPair& pressureIn, const StereoPair& gate) {
  WaveguideState st = waveguideState(node->work);
  node->output = waveguideSample(waveguideView(node), st, pressureIn, gate);
  keepWaveguideState(node->work, st);
}

void processWaveguide(SynthNode* node) {
  // A second read within the same sample must leave here, or the lines would advance twice.
  if (alreadyEvaluated(node)) return;
  // All five inputs are pulled in every sample, though four of them matter only on control ticks.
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
  // The tick is tested once, for sample 0, so a block must not run across a later control tick.
  if (isControlTick()) {
    updateWaveguide(node->work, b.voiceParam(0, kParamVelocity), b.voiceParam(0, kParamFreq), b.input(0, 0),
                    b.input(1, 0), b.input(3, 0), b.input(4, 0));
  }
  // The positions and the loop tone stay in registers through the block.
  const WaveguideView v = waveguideView(node);
  WaveguideState st = waveguideState(node->work);
  for (int s = 0; s < b.samples; ++s) b.output[s] = waveguideSample(v, st, b.input(2, s), b.voiceParam(s, kParamGate));
  keepWaveguideState(node->work, st);
  // Leaves the node holding its last sample, as processWaveguide would.
  node->output = b.output[b.samples - 1];
}

}  // namespace

void registerWaveguideNodes(NodeTypeTables& t) {
  setProcess(t, kWaveguide, processWaveguide);
  // The flag is false as the routine fills no activity lane, unlike blockVoiceOutput.
  setBlock(t, kWaveguide, blockWaveguide, false);
}

}  // namespace synth
