// Generation of the substitute bank: five designed waveforms at their sample
// numbers inside a RIFF image laid out as wave lists with a format chunk ahead
// of every data chunk (so no data tag directly follows another chunk's data).
#include "synth/substitute_bank.h"

#include <cmath>
#include <cstring>
#include <string>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// sin(2 pi x) for x in cycles, by reduction to [-pi/2, pi/2] and a Taylor
// polynomial to x^11 (error below 1e-8, far under one 16-bit step).
double cycleSin(double cycles) {
  double p = cycles - std::floor(cycles);  // [0, 1)
  double x = p < 0.25 ? 2 * kPi * p : (p < 0.75 ? kPi * (1 - 2 * p) : 2 * kPi * (p - 1));
  const double x2 = x * x;
  double term = x, sum = x;
  for (int k = 1; k <= 5; ++k) {
    term *= -x2 / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

// Deterministic noise in [-1, 1): a 32-bit linear congruential generator.
struct Noise {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

using Wave = std::vector<double>;

// A sustained tone of whole-hertz partials over exactly one second, so the
// whole sample loops without a seam: harmonics with a second, 5-cent sharp layer.
Wave toneWave() {
  Wave w(kSubstituteRate, 0.0);
  for (int n = 1; n <= 12; ++n) {
    const double a = (n % 2 ? 1.0 : 0.6) / n;
    for (int i = 0; i < kSubstituteRate; ++i) {
      const double t = static_cast<double>(i) / kSubstituteRate;
      w[i] += a * (cycleSin(330.0 * n * t) + 0.5 * cycleSin(331.0 * n * t + 0.25 * n));
    }
  }
  return w;
}

// A two-second pad: three detuned voices per harmonic (multiples of 0.5 Hz,
// so it loops seamlessly) and a faint breath of random high partials.
Wave padWave() {
  const int length = 2 * kSubstituteRate;
  Wave w(length, 0.0);
  Noise noise{406};
  auto addPartial = [&](double hz, double amplitude, double phase) {
    for (int i = 0; i < length; ++i) w[i] += amplitude * cycleSin(hz * i / kSubstituteRate + phase);
  };
  for (int n = 1; n <= 16; ++n) {
    const double a = 1.0 / (n * std::sqrt(static_cast<double>(n)));
    addPartial(247.0 * n, a, noise.next());
    addPartial(247.5 * n, 0.7 * a, noise.next());
    addPartial(246.5 * n, 0.7 * a, noise.next());
  }
  for (int k = 0; k < 40; ++k) {
    const double hz = 2000.0 + std::floor((noise.next() + 1.0) * 2000.0) * 0.5;  // 2..4 kHz
    addPartial(hz, 0.02, noise.next());
  }
  return w;
}

// Sum of square waves at inharmonic frequencies: the metallic part of the kit.
double metal(int i, double scale) {
  static const double kHz[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  double sum = 0;
  for (double hz : kHz) sum += cycleSin(hz * scale * i / kSubstituteRate) < 0 ? -1.0 : 1.0;
  return sum / 6;
}

// Snare-like hit: a body falling from 330 to 180 Hz plus decaying bright noise.
Wave snareWave() {
  Wave w(7718, 0.0);  // 0.35 s
  Noise noise{314};
  double phase = 0, body = 1.0, hiss = 1.0, last = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double hz = 180.0 + 150.0 * body * body;
    phase += hz / kSubstituteRate;
    const double n = noise.next();
    w[i] = 0.8 * body * cycleSin(phase) + 0.6 * hiss * (n - 0.5 * last);
    last = n;
    body *= 0.99925;  // time constant about 60 ms
    hiss *= 0.99943;  // about 80 ms
  }
  return w;
}

// Closed hi-hat: white noise and metal, differentiated for brightness, 30 ms decay.
Wave hatWave() {
  Wave w(2646, 0.0);  // 0.12 s
  Noise noise{83};
  double decay = 1.0, last = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double x = 0.7 * noise.next() + 0.3 * metal(static_cast<int>(i), 8.0);
    const double attack = i < 22 ? i / 22.0 : 1.0;
    w[i] = attack * decay * (x - last);
    last = x;
    decay *= 0.99849;
  }
  return w;
}

// Ride-like wash: a 50 ms strike over a body that decays slowly (about 2 s),
// so the looped middle of the sample stays nearly stationary.
Wave cymbalWave() {
  Wave w(26460, 0.0);  // 1.2 s
  Noise noise{272};
  double strike = 1.0, body = 1.0, last = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double x = 0.5 * noise.next() + 0.5 * metal(static_cast<int>(i), 6.5);
    w[i] = (0.35 * body + 0.65 * strike) * (x - last);
    last = x;
    strike *= 0.99909;
    body *= 0.999977;
  }
  return w;
}

// 16-bit little-endian samples, peak scaled to 0.9 of full scale.
std::string toPcm(const Wave& w) {
  double peak = 0;
  for (double x : w) peak = std::fmax(peak, std::fabs(x));
  const double scale = peak > 0 ? 0.9 * 32767.0 / peak : 0.0;
  std::string bytes(2 * w.size(), '\0');
  for (size_t i = 0; i < w.size(); ++i) {
    const auto s = static_cast<int16_t>(std::lround(w[i] * scale));
    bytes[2 * i] = static_cast<char>(s & 0xFF);
    bytes[2 * i + 1] = static_cast<char>((s >> 8) & 0xFF);
  }
  return bytes;
}

void putU32(std::string* out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out->push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

void putU16(std::string* out, uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

std::string chunk(const char* tag, const std::string& body) {
  std::string out(tag, 4);
  putU32(&out, static_cast<uint32_t>(body.size()));
  out += body;
  if (body.size() % 2) out.push_back('\0');
  return out;
}

// One wave list: mono 16-bit PCM at the substitute rate, then its samples.
std::string waveList(const std::string& pcm) {
  std::string fmt;
  putU16(&fmt, 1);
  putU16(&fmt, 1);
  putU32(&fmt, kSubstituteRate);
  putU32(&fmt, kSubstituteRate * 2);
  putU16(&fmt, 2);
  putU16(&fmt, 16);
  return chunk("LIST", "wave" + chunk("fmt ", fmt) + chunk("data", pcm));
}

std::string pcmFor(int entry) {
  switch (entry) {
    case kSubstituteHat:
      return toPcm(hatWave());
    case kSubstituteTone:
      return toPcm(toneWave());
    case kSubstituteCymbal:
      return toPcm(cymbalWave());
    case kSubstituteSnare:
      return toPcm(snareWave());
    case kSubstitutePad:
      return toPcm(padWave());
    default:
      return std::string(4, '\0');  // two silent samples
  }
}

}  // namespace

std::vector<uint8_t> buildSubstituteBank() {
  std::string pool = "wvpl";
  for (int entry = 0; entry < kSubstituteEntries; ++entry) pool += waveList(pcmFor(entry));
  const std::string riff = chunk("RIFF", "DLS " + chunk("LIST", pool));
  return std::vector<uint8_t>(riff.begin(), riff.end());
}

const std::vector<uint8_t>& substituteBankImage() {
  static const std::vector<uint8_t> image = buildSubstituteBank();
  return image;
}

}  // namespace synth
