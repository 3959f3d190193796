// Loudness measurement through libebur128 and the quiet-stretch scan.
#include "tools/wav_plots/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wav_plots {

namespace {

// Quiet means a whole 10 ms window whose sample peak is below -50 dBFS.
constexpr double kQuietAmplitude = 0.0031622776601683794;  // -50 dBFS
// A stretch must be longer than this; exactly 2 s is not listed.
constexpr double kQuietSeconds = 2.0;

double toDb(double x) { return x > 0 ? 20 * std::log10(x) : -INFINITY; }

}  // namespace

// An end past the file is cut back to its last frame. The result is written only on success, so a
// caller's Loudness stays untouched when a reason is returned.
std::string measureLoudness(const WavData& wav, Loudness* out, size_t from, size_t to) {
  if (to == 0 || to > wav.left.size()) to = wav.left.size();
  if (from >= to || wav.sampleRate <= 0) return "no frames to measure";
  ebur128_state* st =
      ebur128_init(2, static_cast<unsigned long>(wav.sampleRate),
                   EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK);
  if (st == nullptr) return "libebur128 could not start";
  std::vector<float> block;
  const size_t chunk = 65536;
  Loudness l;
  // The library state carries over between calls, so feeding blocks measures the same as one large
  // call while the interleaved copy stays small.
  for (size_t f = from; f < to; f += chunk) {
    const size_t n = std::min(chunk, to - f);
    block.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      block[2 * i] = wav.left[f + i];
      block[2 * i + 1] = wav.right[f + i];
      // Counts samples, not frames: a frame with both channels at full scale adds 2.
      l.fullScaleSamples += (std::fabs(wav.left[f + i]) >= 1.0f) + (std::fabs(wav.right[f + i]) >= 1.0f);
    }
    if (ebur128_add_frames_float(st, block.data(), n) != EBUR128_SUCCESS) {
      // Once created, the state has to be released on every way out, including this one.
      ebur128_destroy(&st);
      return "libebur128 refused the frames";
    }
  }
  double truePeak = 0, samplePeak = 0;
  for (unsigned c = 0; c < 2; ++c) {
    double v = 0;
    // Both peak queries return linear amplitudes per channel, so the larger channel is kept and
    // converted to dB further down. The loudness and range values already arrive in LUFS and LU.
    ebur128_true_peak(st, c, &v);
    truePeak = std::max(truePeak, v);
    ebur128_sample_peak(st, c, &v);
    samplePeak = std::max(samplePeak, v);
  }
  ebur128_loudness_global(st, &l.integratedLufs);
  ebur128_loudness_range(st, &l.rangeLu);
  ebur128_destroy(&st);
  l.truePeakDbtp = toDb(truePeak);
  l.samplePeakDbfs = toDb(samplePeak);
  // One hundredth of a second, which is 441 frames at 44.1 kHz.
  const size_t window = static_cast<size_t>(wav.sampleRate) / 100;
  size_t quietFrom = from;
  bool inQuiet = false;
  // Running up to and including the end guarantees a last window that is not full. It never counts
  // as quiet, so a stretch still open at the end of the range is closed and recorded.
  for (size_t f = from; f <= to; f += window) {
    double peak = 0;
    for (size_t i = f; i < std::min(to, f + window); ++i) {
      peak = std::max({peak, std::fabs(double{wav.left[i]}), std::fabs(double{wav.right[i]})});
    }
    const bool quiet = f + window <= to && peak < kQuietAmplitude;
    if (quiet && !inQuiet) quietFrom = f;
    if (!quiet && inQuiet) {
      // The stretch ends where the first window that is not quiet begins. At 44.1 kHz, 201 quiet
      // windows make 2.01 s and are listed, while 200 make 2.0 s and are not.
      const double seconds = static_cast<double>(f - quietFrom) / wav.sampleRate;
      // The start is counted from the beginning of the file, even when only a section is measured.
      if (seconds > kQuietSeconds) l.quiet.push_back({static_cast<double>(quietFrom) / wav.sampleRate, seconds});
    }
    inQuiet = quiet;
  }
  *out = l;
  return "";
}

std::string formatLoudness(const Loudness& l) {
  char line[256];
  std::snprintf(line, sizeof line,
                "integrated loudness %.1f LUFS, loudness range %.1f LU, true peak %.1f dBTP, sample peak %.1f dBFS, "
                "%zu samples at or above full scale\n",
                l.integratedLufs, l.rangeLu, l.truePeakDbtp, l.samplePeakDbfs, l.fullScaleSamples);
  std::string s = line;
  // The pair holds start then length, but the sentence prints the length first.
  for (auto [start, length] : l.quiet) {
    std::snprintf(line, sizeof line, "quiet (below -50 dBFS) for %.1f s from %.1f s\n", length, start);
    s += line;
  }
  return s;
}

}  // namespace wav_plots
