// Mastering figures: libebur128 for loudness, a radix-2 FFT for band shares.
#include "tools/wav_plots/song_figures.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "tools/wav_plots/loudness.h"

namespace wav_plots {

namespace {

// Measures spans of stereo frames for mastering: loudness through libebur128, levels and
// correlation straight from the samples, band power through the FFT here. No state is kept between
// calls. The functions given a [from, to) range cut its end to the length of the left channel, and
// silence yields -infinity or 0 rather than a division by zero.
double toDb(double x) { return x > 0 ? 10 * std::log10(x) : -INFINITY; }

// In-place transform; the length must be a power of two, since both the bit reversal and the
// doubling of len rely on it.
void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // j is i with its bits reversed: for n = 8, i = 1 meets j = 4. Swapping only when i < j keeps
    // a pair from being swapped back.
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

}  // namespace

std::vector<double> stretchLoudness(const WavData& wav, double length, double hop) {
  std::vector<double> out;
  for (double beat = 0;; beat += hop) {
    const size_t from = frameOfBeat(wav, beat), to = frameOfBeat(wav, beat + length);
    if (to > wav.left.size()) break;
    Loudness l;
    // A stretch that cannot be measured still takes its slot, so entry i always starts at beat i *
    // hop, which the caller uses to turn an index into beats.
    out.push_back(measureLoudness(wav, &l, from, to).empty() ? l.integratedLufs : -INFINITY);
  }
  return out;
}

std::vector<double> shortTermCurve(const WavData& wav, double stepSeconds) {
  std::vector<double> out;
  ebur128_state* st = ebur128_init(2, static_cast<unsigned long>(wav.sampleRate), EBUR128_MODE_S);
  if (st == nullptr) return out;
  const size_t step = static_cast<size_t>(stepSeconds * wav.sampleRate);
  std::vector<float> block(2 * step);
  for (size_t f = 0; f + step <= wav.left.size(); f += step) {
    for (size_t i = 0; i < step; ++i) {
      block[2 * i] = wav.left[f + i];
      block[2 * i + 1] = wav.right[f + i];
    }
    ebur128_add_frames_float(st, block.data(), step);
    double v = -INFINITY;
    ebur128_loudness_shortterm(st, &v);
    out.push_back(v);
  }
  ebur128_destroy(&st);
  return out;
}

double rmsDbfs(const WavData& wav, size_t from, size_t to) {
  to = std::min(to, wav.left.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double{wav.left[i]} * wav.left[i] + double{wav.right[i]} * wav.right[i];
  return to > from ? toDb(sum / (2.0 * static_cast<double>(to - from))) : -INFINITY;
}

double peakDbfs(const WavData& wav, size_t from, size_t to) {
  to = std::min(to, wav.left.size());
  double peak = 0;
  for (size_t i = from; i < to; ++i)
    peak = std::max({peak, std::fabs(double{wav.left[i]}), std::fabs(double{wav.right[i]})});
  // toDb is scaled for power, so an amplitude needs doubling: a peak of 0.5 gives 2 * -3.01 =
  // -6.02 dBFS.
  return 2 * toDb(peak);
}

double bandShareDb(const WavData& wav, size_t from, size_t to, double lowHz, double highHz) {
  constexpr size_t kSize = 4096;
  to = std::min(to, wav.left.size());
  std::vector<std::complex<double>> a(kSize);
  double band = 0, all = 0;
  // Windows overlap by half, so that frames faded out by one Hann window count in the next. A span
  // under 4096 frames gets no window and returns -infinity.
  for (size_t f = from; f + kSize <= to; f += kSize / 2) {
    for (size_t i = 0; i < kSize; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kSize);
      a[i] = hann * 0.5 * (double{wav.left[f + i]} + wav.right[f + i]);
    }
    fft(a);
    // Bin 0 is skipped, so a constant offset counts in neither sum. At 48 kHz bins lie 11.72 Hz
    // apart, so a 0 to 40 Hz band holds bins 1 to 3.
    for (size_t k = 1; k < kSize / 2; ++k) {
      const double hz = static_cast<double>(k) * wav.sampleRate / kSize, p = std::norm(a[k]);
      all += p;
      if (hz >= lowHz && hz < highHz) band += p;
    }
  }
  return all > 0 ? toDb(band / all) : -INFINITY;
}

double lowBandCorrelation(const WavData& wav, size_t from, size_t to, double hz) {
  to = std::min(to, wav.left.size());
  // Smoothing factor of one pole, about 0.0156 for 120 Hz at 48 kHz. Both channels pass through
  // the same four poles, so the filter shifts them equally.
  const double c = 1 - std::exp(-2 * M_PI * hz / wav.sampleRate);
  double l[4] = {}, r[4] = {}, lr = 0, ll = 0, rr = 0;
  for (size_t i = from; i < to; ++i) {
    double x = wav.left[i], y = wav.right[i];
    for (int k = 0; k < 4; ++k) {
      l[k] += c * (x - l[k]);
      r[k] += c * (y - r[k]);
      x = l[k];
      y = r[k];
    }
    lr += x * y;
    ll += x * x;
    rr += y * y;
  }
  return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 0;
}

double energyShareAtOrAbove(const WavData& wav, size_t from, size_t to, double hz) {
  to = std::min(to, wav.left.size());
  double above = 0, all = 0, energy = 0;
  size_t start = from;
  double last = 0;
  for (size_t i = from; i < to; ++i) {
    const double x = 0.5 * (double{wav.left[i]} + wav.right[i]);
    // A sign change closes the run since start: 600 frames at 48 kHz make a 40 Hz half-cycle. The
    // i > start test stops a negative first sample from closing a run of no frames.
    if ((x >= 0) != (last >= 0) && i > start) {
      const double halfCycleHz = wav.sampleRate / (2.0 * static_cast<double>(i - start));
      all += energy;
      if (halfCycleHz >= hz) above += energy;
      energy = 0;
      start = i;
    }
    energy += x * x;
    last = x;
  }
  return all > 0 ? above / all : 0;
}

}  // namespace wav_plots
