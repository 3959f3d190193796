#include "app/capture_span.h"

#include <cmath>

namespace app {

int64_t beatToSample(double beat, double tempo) { return std::llround(beat * 60.0 * kAudioRate / tempo); }

CaptureSpan makeCaptureSpan(double fromBeat, double toBeat, int fps, double tempo) {
  CaptureSpan span;
  span.fps = fps;
  span.tempo = tempo;
  span.firstSample = beatToSample(fromBeat, tempo);
  const int64_t length = beatToSample(toBeat, tempo) - span.firstSample;  // audio frames
  // Picture n starts at n * 44100 / fps audio frames: those with n * 44100 < length * fps.
  span.pictureCount = length > 0 ? (length * fps + kAudioRate - 1) / kAudioRate : 0;
  span.audioFrames = audioBefore(span, span.pictureCount);
  return span;
}

float pictureBeat(const CaptureSpan& span, int64_t picture) {
  // (firstSample + n * 44100 / fps) audio frames, as beats, with one rounding
  // at the end; the numerator stays an exact integer in a double below 2^53.
  const double numerator = static_cast<double>(span.firstSample * span.fps + picture * kAudioRate);
  return static_cast<float>(numerator * span.tempo / (60.0 * kAudioRate * span.fps));
}

int64_t audioBefore(const CaptureSpan& span, int64_t picture) {
  return (picture * kAudioRate + span.fps / 2) / span.fps;
}

}  // namespace app
