// The WAV reader and level measurement of the wav_plots tool: a float file
// written by the WAV export and a hand-made 16-bit mono file read back, the
// column levels of a known sine, and the refusals of files it cannot use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "synth/wav_export.h"
#include "tools/wav_plots/level_plot.h"
#include "tools/wav_plots/wav_reader.h"

namespace wav_plots {
namespace {

std::string tempPath(const char* name) { return std::string(DEMO_BINARY_DIR) + "/wav_plots_" + name; }

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before a test hands the path to readWav.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// 16-bit PCM mono: RIFF header, 16-byte fmt chunk, data chunk.
std::vector<uint8_t> pcmMono(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  // The helpers append in little-endian order, as RIFF requires. The comma operator runs left to
  // right, so u32(0x12345678) pushes 78 56 34 12; each byte is masked, so the higher bits passed
  // down do no harm.
  auto byte = [&](uint32_t v) { b.push_back(static_cast<uint8_t>(v & 0xFF)); };
  auto u16 = [&](uint32_t v) { byte(v), byte(v >> 8); };
  auto u32 = [&](uint32_t v) { u16(v), u16(v >> 16); };
  auto tag = [&](const char* t) { u32(t[0] | t[1] << 8 | t[2] << 16 | static_cast<uint32_t>(t[3]) << 24); };
  // The RIFF size counts all that follows its own field: 4 bytes of "WAVE", 24 of the fmt chunk
  // and 8 of the data chunk header make 36, plus 2 per sample. Three samples give 42.
  tag("RIFF"), u32(36 + 2 * static_cast<uint32_t>(samples.size())), tag("WAVE");
  // After the chunk size: format 1 (PCM), one channel, 22050 frames per second, 44100 bytes per
  // second (22050 * 2), 2 bytes per frame, 16 bits per sample.
  tag("fmt "), u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
  tag("data"), u32(2 * static_cast<uint32_t>(samples.size()));
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return b;
}

TEST(WavPlots, ReadsTheExportedFloatFileAndMeasuresASine) {
  const int n = 44100;
  std::vector<float> frames(2 * n);
  // 441 Hz at 44100 frames per second repeats every 100 frames, so a tenth of this one-second
  // signal holds about 44 periods, enough for its peak and RMS to match those of the whole sine.
  for (int i = 0; i < n; ++i) frames[2 * i] = frames[2 * i + 1] = 0.5f * std::sin(2 * M_PI * 441 * i / 44100.0);
  const std::string path = tempPath("sine.wav");
  {
    // The enclosing block closes the stream, so the header and all samples are in the file before
    // readWav opens it.
    std::ofstream out(path, std::ios::binary);
    const std::vector<uint8_t> header = synth::wavHeader(n);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(frames.data()),
              static_cast<std::streamsize>(frames.size() * sizeof(float)));
  }
  WavData wav;
  ASSERT_EQ(readWav(path, &wav), "");
  EXPECT_EQ(wav.sampleRate, 44100);
  ASSERT_EQ(wav.left.size(), size_t{n});
  // The samples are interleaved: left frame i is at 2 * i and right frame i at 2 * i + 1, hence
  // 200 and 203.
  EXPECT_EQ(wav.left[100], frames[200]);
  EXPECT_EQ(wav.right[101], frames[203]);
  const std::vector<ColumnLevel> levels = columnLevels(wav, 10);
  for (const ColumnLevel& l : levels) {
    EXPECT_NEAR(l.peakDb, -6.02, 0.05);  // 0.5
    EXPECT_NEAR(l.rmsDb, -9.03, 0.05);   // 0.5 / sqrt 2
  }
  EXPECT_EQ(drawLevelPlot(wav, 64, 32).size(), size_t{64 * 32 * 3});
  std::remove(path.c_str());
}

TEST(WavPlots, ReadsSixteenBitMonoIntoBothChannels) {
  const std::string path = tempPath("mono.wav");
  // Full scale is 32768, so 16384 reads as 0.5 and -32768 as exactly -1. That last sample also
  // puts the peak at exactly 0 dB below.
  writeBytes(path, pcmMono({0, 16384, -32768}));
  WavData wav;
  ASSERT_EQ(readWav(path, &wav), "");
  EXPECT_EQ(wav.sampleRate, 22050);
  EXPECT_EQ(wav.left, (std::vector<float>{0.0f, 0.5f, -1.0f}));
  EXPECT_EQ(wav.right, wav.left);
  EXPECT_EQ(columnLevels(wav, 1)[0].peakDb, 0.0f);
  std::remove(path.c_str());
}

TEST(WavPlots, RefusesWhatItCannotRead) {
  std::vector<uint8_t> eightBit = pcmMono({1, 2});
  // Byte 34 lies 12 bytes of RIFF header, 8 of chunk header and 14 of fmt fields into the file.
  eightBit[34] = 8;  // bits per sample
  std::vector<uint8_t> noData = pcmMono({});
  // An empty recording is 44 bytes long; cutting it to 36 drops just the 8-byte data chunk header
  // and leaves the fmt chunk whole.
  noData.resize(36);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "is not a RIFF WAVE file"},
      {"8bit.wav", eightBit, "only 16-bit PCM or 32-bit float"},
      {"nodata.wav", noData, "has no data chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath(c.name);
    writeBytes(path, c.bytes);
    WavData wav;
    EXPECT_NE(readWav(path, &wav).find(c.message), std::string::npos) << readWav(path, &wav);
    std::remove(path.c_str());
  }
  WavData wav;
  EXPECT_EQ(readWav(tempPath("missing.wav"), &wav), "cannot read " + tempPath("missing.wav"));
}

}  // namespace
}  // namespace wav_plots
