// Loudness read-out for authors, measured by libebur128 (EBU R128 / ITU-R
// BS.1770): integrated loudness, loudness range, true peak, plus the sample
// peak, the samples at or above full scale and the long quiet stretches.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/wav_plots/wav_reader.h"

namespace wav_plots {

struct Loudness {
  double integratedLufs = 0;  // -inf for silence
  double rangeLu = 0;
  double truePeakDbtp = 0;
  double samplePeakDbfs = 0;
  size_t fullScaleSamples = 0;                   // |x| >= 1.0, either channel
  std::vector<std::pair<double, double>> quiet;  // (start s, length s): over 2 s below -50 dBFS
};

// Measures frames [from, to) of the file (to = 0: the end). Empty string or the reason.
std::string measureLoudness(const WavData& wav, Loudness* out, size_t from = 0, size_t to = 0);

std::string formatLoudness(const Loudness& l);

}  // namespace wav_plots
