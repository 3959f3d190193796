// Delay (32) and Echo (33): four-second frame buffers read through a first-
// order all-pass that supplies the fractional part of the delay. The delay
// time is set on control ticks by updateDelayTap. Render thread only.
#pragma once

#include "platform/audio_format.h"
#include "synth/flag_fields.h"
#include "synth/node_types.h"

namespace synth {

// Work pairs of Delay and Echo.
constexpr int kDlWritePos = 0;      // frame written this sample, 0..N-1
constexpr int kDlReadPos = 1;       // frame read this sample, 0..N-1
constexpr int kDlApCoef = 2;        // all-pass coefficient (control-rate)
constexpr int kDlApIn = 3;          // previous value read from the buffer
constexpr int kDlApOut = 4;         // previous interpolated value
constexpr int kDlBufferFrames = 5;  // N, set on control ticks
constexpr int kEchoDamping = 6;     // Echo only, control-rate
constexpr int kEchoFeedback = 7;
constexpr int kEchoMix = 8;
constexpr int kEchoTone = 9;  // damping low-pass state

constexpr int kDelayFrames = 4 * platform::kSampleRate;  // 176,400 frames in the 2,822,400-byte buffer

// Flag word fields (flag_fields.h, with the time field's values kTimeTempo...).
constexpr FlagField kTimeField = flagField(kDelay, "time");
static_assert(fieldMask(kTimeField) == flagMask(kEcho, "time"));
constexpr uint16_t kEchoPingPong = flagMask(kEcho, "pingpong");

// Control-tick work: from in1 (`time`) sets bufferFrames, readPos and apCoef
// from writePos; `voiceFreq` is the voice's frequency, read where the time
// field counts pitch periods. A requested time D (clamped to 4..N-1 samples)
// gives a total delay of D - 1 samples.
void updateDelayTap(SynthNode* node, uint16_t flags, StereoPair time, StereoPair voiceFreq);

}  // namespace synth
