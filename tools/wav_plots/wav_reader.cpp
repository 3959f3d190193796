// RIFF walk of a WAV file: the fmt chunk decides the sample format, the data
// chunk is converted frame by frame.
#include "tools/wav_plots/wav_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "synth/little_endian.h"

namespace wav_plots {

namespace {

using synth::readU16;
using synth::readU32;

// Loads a whole WAV file into memory and walks its chunks, keeping the format fields until the
// data chunk is met and converted to stereo floats. The fmt chunk has to come first, because the
// data chunk is judged by the fields read so far and ends the walk either way.
constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

std::string readWav(const std::string& path, WavData* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return path + " is not a RIFF WAVE file";
  }
  uint16_t format = 0, channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = readU32(b.data() + at + 4);
    const uint8_t* body = b.data() + at + 8;
    const size_t avail = b.size() - at - 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
      format = readU16(body);
      channels = readU16(body + 2);
      out->sampleRate = static_cast<int>(readU32(body + 4));
      bits = readU16(body + 14);
      // The extensible header keeps the real format code in the first two bytes of its subformat
      // GUID, at offset 24.
      if (format == kExtensible && size >= 26 && avail >= 26) format = readU16(body + 24);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      const bool isFloat = format == kFloat && bits == 32, isPcm = format == kPcm && bits == 16;
      if (!(isFloat || isPcm) || channels < 1 || channels > 2) {
        return path + ": only 16-bit PCM or 32-bit float, mono or stereo, is read";
      }
      const size_t frameBytes = channels * (bits / 8u);
      // The smaller of the declared size and the bytes present is used, so a truncated file yields
      // the whole frames it has.
      const size_t frames = std::min<size_t>(size, avail) / frameBytes;
      out->left.resize(frames);
      out->right.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        float v[2];
        for (int c = 0; c < channels; ++c) {
          const uint8_t* s = body + f * frameBytes + c * (bits / 8u);
          if (isFloat) {
            uint32_t u = readU32(s);
            std::memcpy(&v[c], &u, 4);
          } else {
            // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
            v[c] = static_cast<int16_t>(readU16(s)) / 32768.0f;
          }
        }
        out->left[f] = v[0];
        out->right[f] = channels == 2 ? v[1] : v[0];
      }
      return "";
    }
    // RIFF chunks are padded to an even length the size field leaves out: a 5-byte body moves on
    // by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return path + " has no data chunk after a fmt chunk";
}

}  // namespace wav_plots
