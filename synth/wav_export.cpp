// The WAV header of a 32-bit float stereo file.
#include "synth/wav_export.h"

#include <cstring>

#include "platform/audio_format.h"

namespace synth {

namespace {

constexpr int kChannels = platform::kAudioChannels;
constexpr int kSampleRate = platform::kSampleRate;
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

std::vector<uint8_t> wavHeader(int64_t frameCount) {
  std::vector<uint8_t> header(kHeaderBytes);
  buildHeader(header.data(), static_cast<uint32_t>(frameCount));
  return header;
}

}  // namespace synth
