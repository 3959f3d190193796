// Test tool: which parts of a song a device recording holds, in order. Reads
// the song's WAV and the raw float frames an audio device received, skips
// silent frames, and prints one line per run of frames that follow the song
// contiguously: "DEVICE_FRAME SONG_FRAME LENGTH". The song must not repeat
// itself over any four frames (a noise instrument serves).
// Usage: song_segments SONG.wav DEVICE.raw
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness/golden_hash.h"

namespace {

constexpr int kWindow = 4;  // frames that identify a song position

std::vector<float> readFloats(const std::string& path, size_t skipBytes) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  std::vector<float> samples((data.size() - std::min(data.size(), skipBytes)) / sizeof(float));
  std::memcpy(samples.data(), data.data() + skipBytes, samples.size() * sizeof(float));
  return samples;
}

uint64_t windowHash(const float* frames) { return test_support::fnv1a(frames, kWindow * 2 * sizeof(float)); }

bool sameFrame(const float* a, const float* b) { return std::memcmp(a, b, 2 * sizeof(float)) == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: song_segments SONG.wav DEVICE.raw\n");
    return 2;
  }
  std::ifstream wav(argv[1], std::ios::binary);
  std::string head(4096, '\0');
  wav.read(head.data(), head.size());
  const size_t data = head.find("data");
  if (data == std::string::npos) {
    std::fprintf(stderr, "song_segments: %s has no data chunk\n", argv[1]);
    return 2;
  }
  const std::vector<float> song = readFloats(argv[1], data + 8);
  const std::vector<float> device = readFloats(argv[2], 0);
  const int64_t songFrames = static_cast<int64_t>(song.size() / 2);
  const int64_t deviceFrames = static_cast<int64_t>(device.size() / 2);

  std::vector<std::pair<uint64_t, int64_t>> index;
  index.reserve(songFrames);
  for (int64_t p = 0; p + kWindow <= songFrames; ++p) index.emplace_back(windowHash(&song[2 * p]), p);
  std::sort(index.begin(), index.end());

  const float silence[2] = {0.0f, 0.0f};
  for (int64_t i = 0; i < deviceFrames;) {
    if (sameFrame(&device[2 * i], silence) || i + kWindow > deviceFrames) {
      ++i;
      continue;
    }
    const uint64_t hash = windowHash(&device[2 * i]);
    auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(hash, int64_t{0}));
    while (it != index.end() && it->first == hash &&
           std::memcmp(&song[2 * it->second], &device[2 * i], kWindow * 2 * sizeof(float)) != 0)
      ++it;
    if (it == index.end() || it->first != hash) {
      std::printf("%lld unmatched\n", static_cast<long long>(i));
      ++i;
      continue;
    }
    const int64_t start = it->second;
    int64_t length = 0;
    while (i + length < deviceFrames && start + length < songFrames &&
           sameFrame(&device[2 * (i + length)], &song[2 * (start + length)]))
      ++length;
    std::printf("%lld %lld %lld\n", static_cast<long long>(i), static_cast<long long>(start),
                static_cast<long long>(length));
    i += length;
  }
  return 0;
}
