// Shared DSP math of the synthesizer: the 79 stored constants, the fast
// exponential, sine and logarithm, the shared noise generator, the tempo table
// and the knob mappings. No library exp/sin/log is used anywhere in synth/.
// Runs on the render thread under its numeric mode (round toward zero, FTZ/DAZ).
#pragma once

#include <cstdint>

#include "synth/stereo_pair.h"

namespace synth {

constexpr int kDspConstantCount = 79;

// dspConst[n] is the stored constant n in both lanes (entry 0: the integer
// 16007 in the low 32 bits of each lane). Filled by expandDspConstants().
// Entries 42..53 are consecutive reverb delay lengths, read as a table.
extern StereoPair dspConst[kDspConstantCount];
// The stored doubles as written in the table (entry 0 is unused here).
extern const double kDspConstantValues[kDspConstantCount];

// Expands the table into pairs and resets noiseState to its seeds (1, 31337).
void expandDspConstants();

// Lane A (seed 1) feeds the right output, lane B (seed 31337) the left.
struct NoiseState {
  int32_t laneA;
  int32_t laneB;
};
extern NoiseState noiseState;

// Durations in beats, single precision, indexed 0..32 by tempoTime.
extern const float kTempoTable[33];

// 2^x per lane: truncating integer part n (not floor), 6th-order polynomial on
// f = x - n. fastExp2(0) = 0.9999999999708962. n < -1022 gives 0, n > 1023 +inf.
StereoPair fastExp2(StereoPair x);
// Sine of x radians after reduction to (-pi, pi]; cosine is fastSin(x + dspConst[75]).
// Valid for |x| / 2pi below 2^31.
StereoPair fastSin(StereoPair x);
// Base-2 logarithm of a positive normal x.
StereoPair fastLog2(StereoPair x);
// Next pair of the shared generator, each lane in [-1, 1); advances both lanes.
StereoPair noise();
// Tempo-synced duration in samples for a knob (clamped to 0..1; NaN uses entry 0),
// at the tempo in tempoPair.
StereoPair tempoTime(StereoPair knob);
// Gain for a level knob: 0.75 is unity, each 6/128 doubles.
StereoPair levelGain(StereoPair knob);
// Frequency factor for a knob holding semitones / 128.
StereoPair pitchRatio(StereoPair knob);
// Oscillator increment of a note number (cycles per sample): 440 Hz at note 69.
StereoPair noteIncrement(StereoPair note);

// Rounds each lane down to an integer (|x| below 2^31).
StereoPair pairFloor(StereoPair x);

}  // namespace synth
