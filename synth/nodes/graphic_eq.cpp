// GraphicEq, highest band first.
#include "synth/nodes/graphic_eq.h"

#include "synth/dsp_math.h"
#include "synth/node_families.h"

namespace synth {

// Each sample is scaled once and fed to ten parallel resonators, whose outputs are weighted by
// gains held since the last control tick and summed. The coefficients are constants, so a band's
// only changing state is its four pairs in the node's buffer.
static_assert(kEqBands * kEqMemoryPairs * 16 <= kPoolBytes, "band memories fit the init buffer");

// The third column turns negative in the 16 kHz row alone, because that centre lies above a
// quarter of the sample rate, where the cosine of the pole angle is negative.
const float kEqBandTable[kEqBands][3] = {
    {0.24198103f, 0.37900925f, -0.8084507f},  // 16 kHz
    {0.4485836f, 0.2757082f, 0.605175f},      // 8 kHz
    {0.66840553f, 0.16579723f, 1.4047184f},   // 4 kHz
    {0.81751347f, 0.09124315f, 1.7442226f},   // 2 kHz
    {0.90416336f, 0.04791844f, 1.8848686f},   // 1 kHz
    {0.9508743f, 0.024562567f, 1.9459267f},   // 500 Hz
    {0.9751282f, 0.012435943f, 1.973875f},    // 250 Hz
    {0.98748493f, 0.006257117f, 1.9871693f},  // 125 Hz
    {0.9937725f, 0.0031133816f, 1.9936943f},  // 62 Hz
    {0.9968815f, 0.0015591215f, 1.9968624f},  // 31 Hz
};

namespace {

enum BandMemory { kX1, kX2, kY1, kY2 };

void processGraphicEq(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  StereoPair in[kEqBands + 1];
  for (int k = 0; k <= kEqBands; ++k) in[k] = pull(node->inputs[k]);
  StereoPair* gains = node->work + kEqBandGain;
  if (isControlTick()) {
    for (int b = 1; b <= kEqBands; ++b) gains[b - 1] = levelGain(in[b]);
  }
  const StereoPair xs = in[0] * dspConst[kThreeQuarters];
  StereoPair out = zeroPair();
  auto* memory = static_cast<StereoPair*>(node->buffer);
  for (int k = 0; k < kEqBands; ++k) {
    StereoPair* m = memory + k * kEqMemoryPairs;
    const StereoPair y = splat(kEqBandTable[k][1]) * (xs - m[kX2]) + splat(kEqBandTable[k][2]) * m[kY1] -
                         splat(kEqBandTable[k][0]) * m[kY2];
    // The older value of each pair is shifted first, or it would be lost. x1 is not in the
    // equation but must be kept to become x2.
    m[kX2] = m[kX1];
    m[kX1] = xs;
    m[kY2] = m[kY1];
    m[kY1] = y;
    // Rows run from high to low but gains from low to high: row 0 (16 kHz) uses gains[9], from
    // input 10.
    out += gains[kEqBands - 1 - k] * y;
  }
  node->output = out;
}

}  // namespace

void registerGraphicEqNodes(NodeTypeTables& t) { setProcess(t, kGraphicEq, processGraphicEq); }

}  // namespace synth
