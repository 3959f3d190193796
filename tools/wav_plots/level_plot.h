// The level-over-time picture: per pixel column the peak and RMS of the
// frames it covers, in dB on a -72..0 dB scale with a grid every 12 dB and
// every 10 seconds, and optional marks (section starts).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/wav_plots/wav_reader.h"

namespace wav_plots {

struct ColumnLevel {
  float peakDb, rmsDb;  // of both channels together; -inf for silence
};

// One entry per column; frames are split evenly (the last column takes the rest).
std::vector<ColumnLevel> columnLevels(const WavData& wav, int columns);

// RGB pixels, width x height, top row first: peak light, RMS dark, grid grey,
// and an amber line at each of `marks` (seconds), e.g. the section starts.
std::vector<uint8_t> drawLevelPlot(const WavData& wav, int width, int height, const std::vector<double>& marks = {});

}  // namespace wav_plots
