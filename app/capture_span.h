// The frames of a capture, from integers: picture n shows the song position
// firstSample + n * 44100 / fps (a rational number of audio frames, never an
// accumulated sum), and the audio stream holds exactly the audio frames up to
// the end of the last picture. Pure arithmetic, any thread.
#pragma once

#include <cstdint>

#include "platform/audio_format.h"

namespace app {

inline constexpr int64_t kAudioRate = platform::kSampleRate;

struct CaptureSpan {
  int fps = 0;
  double tempo = 0.0;        // beats per minute of the song
  int64_t firstSample = 0;   // song frame at picture 0
  int64_t pictureCount = 0;  // pictures n with a position before the end beat
  int64_t audioFrames = 0;   // audio frames in the file: pictureCount / fps seconds, rounded
};

// The song frame at `beat` (rounded to the nearest frame).
int64_t beatToSample(double beat, double tempo);

// Pictures from `fromBeat` (inclusive) to `toBeat` (exclusive); fromBeat < toBeat.
CaptureSpan makeCaptureSpan(double fromBeat, double toBeat, int fps, double tempo);

// The beat picture n shows, rounded once to single precision.
float pictureBeat(const CaptureSpan& span, int64_t picture);

// Audio frames (counted from firstSample) that play before picture n starts;
// n = pictureCount gives audioFrames.
int64_t audioBefore(const CaptureSpan& span, int64_t picture);

}  // namespace app
