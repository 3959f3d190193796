// WAV writing and the --wav command.
#include "synth/wav_export.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "synth/render_thread.h"
#include "synth/score/song_loader.h"
#include "synth/synth_start.h"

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

void drawProgress(int64_t done, int64_t total) {
  const int width = 40;
  const int filled = total > 0 ? static_cast<int>(done * width / total) : width;
  char bar[width + 1];
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = 0;
  std::fprintf(stderr, "\rrendering [%s] %3d%%", bar, total > 0 ? static_cast<int>(done * 100 / total) : 100);
  std::fflush(stderr);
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

int runWavCommand(const std::string& path, const std::string& songSource, bool showProgress) {
  SongBlock song;
  if (songSource.empty()) {
    song = builtinSong();
  } else {
    std::string errors;
    if (!loadSongSource(songSource, &song, &errors)) {
      std::fputs(errors.c_str(), stderr);
      return 2;
    }
  }
  // Fail on an unwritable path before spending the render time.
  const std::string probe = path + ".part";
  if (std::FILE* f = std::fopen(probe.c_str(), "wb")) {
    std::fclose(f);
    std::remove(probe.c_str());
  } else {
    std::fprintf(stderr, "demo: --wav: cannot create %s: %s\n", probe.c_str(), std::strerror(errno));
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  if (std::string problem = startSynth(std::move(song)); !problem.empty()) {
    std::fprintf(stderr, "demo: %s: %s\n", songSource.empty() ? "built-in song" : songSource.c_str(), problem.c_str());
    return 2;
  }
  const int64_t total = activeSongHeader().totalSamples > 0 ? activeSongHeader().totalSamples : 0;
  while (!renderFinished()) {
    if (showProgress) drawProgress(renderedFrames(), total);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (showProgress) {
    drawProgress(total, total);
    std::fputc('\n', stderr);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (std::string problem = writeWavFile(path, songBuffer(), total); !problem.empty()) {
    std::fprintf(stderr, "demo: --wav: %s\n", problem.c_str());
    return 2;
  }
  const double seconds = static_cast<double>(total) / kSampleRate;
  std::fprintf(stderr, "wrote %s: %lld frames, %.1f s of audio rendered in %.2f s (%.1fx real time)\n", path.c_str(),
               static_cast<long long>(total), seconds, wall, wall > 0 ? seconds / wall : 0.0);
  return 0;
}

}  // namespace synth
