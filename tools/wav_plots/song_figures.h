// Figures for mastering the song from a mix and its stems: loudness of every
// stretch of beats, short-term loudness curves, the level of a span, the share
// of power in a frequency band (from Hann-windowed FFT frames), the stereo
// correlation of the low band, and the pitch of a stem from its zero crossings.
#pragma once

#include <cstddef>
#include <vector>

#include "player/show_constants.h"
#include "tools/wav_plots/wav_reader.h"

namespace wav_plots {

constexpr double kBeatsPerSecond = player::kSongTempo / 60.0;

inline size_t frameOfBeat(const WavData& wav, double beat) {
  return static_cast<size_t>(beat / kBeatsPerSecond * wav.sampleRate + 0.5);
}

// Integrated loudness (LUFS) of [beat, beat + length) for beat = 0, hop, 2 hop, ...
std::vector<double> stretchLoudness(const WavData& wav, double length, double hop);
// Short-term (3 s) loudness in LUFS every `step` seconds; -inf where silent.
std::vector<double> shortTermCurve(const WavData& wav, double stepSeconds);
// RMS and peak of both channels over frames [from, to), in dBFS.
double rmsDbfs(const WavData& wav, size_t from, size_t to);
double peakDbfs(const WavData& wav, size_t from, size_t to);
// Power of the mono sum between lowHz and highHz relative to its whole power
// (dB) over frames [from, to).
double bandShareDb(const WavData& wav, size_t from, size_t to, double lowHz, double highHz);
// Correlation of left and right below `hz` (one-pole low-passes, 4 poles) over [from, to).
double lowBandCorrelation(const WavData& wav, size_t from, size_t to, double hz);
// Share of the energy over [from, to) carried by half-cycles (between zero
// crossings of the mono sum) whose frequency is at or above `hz`.
double energyShareAtOrAbove(const WavData& wav, size_t from, size_t to, double hz);

}  // namespace wav_plots
