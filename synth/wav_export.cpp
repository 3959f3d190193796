// WAV writing: a 32-bit float stereo file through a temporary name.
#include "synth/wav_export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace synth {

namespace {

constexpr int kChannels = 2;
constexpr int kSampleRate = 44100;
constexpr uint16_t kFormatIeeeFloat = 3;

void put16(uint8_t*& p, uint16_t v) {
  std::memcpy(p, &v, 2);
  p += 2;
}
void put32(uint8_t*& p, uint32_t v) {
  std::memcpy(p, &v, 4);
  p += 4;
}
void putTag(uint8_t*& p, const char* tag) {
  std::memcpy(p, tag, 4);
  p += 4;
}

// RIFF header, an 18-byte fmt chunk (non-PCM formats carry the extension
// size, here 0), the fact chunk non-PCM data needs, and the data chunk header.
constexpr size_t kHeaderBytes = 12 + 26 + 12 + 8;

void buildHeader(uint8_t* out, uint32_t frames) {
  const uint32_t dataBytes = frames * kChannels * 4;
  uint8_t* p = out;
  putTag(p, "RIFF");
  put32(p, static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes));
  putTag(p, "WAVE");
  putTag(p, "fmt ");
  put32(p, 18);
  put16(p, kFormatIeeeFloat);
  put16(p, kChannels);
  put32(p, kSampleRate);
  put32(p, kSampleRate * kChannels * 4);
  put16(p, kChannels * 4);
  put16(p, 32);
  put16(p, 0);
  putTag(p, "fact");
  put32(p, 4);
  put32(p, frames);
  putTag(p, "data");
  put32(p, dataBytes);
}

}  // namespace

std::string writeWavFile(const std::string& path, const float* frames, int64_t frameCount) {
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return "cannot create " + temporary + ": " + std::strerror(errno);
  uint8_t header[kHeaderBytes];
  buildHeader(header, static_cast<uint32_t>(frameCount));
  const size_t samples = static_cast<size_t>(frameCount) * kChannels;
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
            std::fwrite(frames, sizeof(float), samples, file) == samples;
  ok = std::fflush(file) == 0 && ok;
  const int savedErrno = errno;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::remove(temporary.c_str());
    return "cannot write " + path + ": " + std::strerror(savedErrno != 0 ? savedErrno : errno);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return "cannot rename " + temporary + " to " + path + ": " + reason;
  }
  return {};
}

}  // namespace synth
