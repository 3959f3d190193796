// GraphicEq (type 37): ten fixed octave band-pass resonators from 31 Hz to
// 16 kHz, each scaled by its own level input and summed; no dry path.
// Render thread only; the ten levels are converted on control ticks.
#pragma once

#include "synth/node_block.h"
#include "synth/node_types.h"

namespace synth {

constexpr int kEqBands = 10;

// Row k (16 kHz down to 31 Hz) serves level input 10 - k: c0, c1, c2 of
// y = c1 (x - x2) + c2 y1 - c0 y2, unity gain at the peak. Stored single
// precision and used as stored (c1 is only approximately (1 - c0) / 2).
extern const float kEqBandTable[kEqBands][3];

// Work pairs 0..9: the gain of level input b at b - 1; 10..19: the level
// input each gain was converted from (a gain is converted again only when its
// input's bits change); 20: which inputs the node pulls (see graphic_eq.cpp).
// Every row sees the same scaled input, so the buffer holds its history x1, x2
// once, then per row the pair y1, y2.
constexpr int kEqBandGain = 0;
constexpr int kEqGainSource = 10;
constexpr int kEqPullMask = 20;
constexpr int kEqHistoryPairs = 2;
constexpr int kEqMemoryPairs = 2;

// The block routine with two bands in each 256-bit register (wide: needs
// AVX) or one band per pair; both give the same bits. Registration takes the
// wide one where the processor has AVX.
BlockRoutine graphicEqBlockRoutine(bool wide);

}  // namespace synth
