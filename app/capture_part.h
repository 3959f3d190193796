// Capture parts: part I of N holds a contiguous run of a span's pictures,
// split by picture number so that the N parts hold every picture exactly
// once, and records what it is in its container metadata so that --join can
// check a set of parts before it copies them. Pure data, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

inline constexpr int kMaxParts = 10000;

// Pictures [first, first + count) of a span of `pictures`: part `index` (1..parts).
struct PartRange {
  int64_t first = 0;
  int64_t count = 0;
};
PartRange partRange(int64_t pictures, int index, int parts);

// What a part file records about itself.
struct PartInfo {
  std::string version;  // the program's version
  float fromBeat = 0.0f, toBeat = 0.0f;
  int fps = 0, width = 0, height = 0;
  bool lossless = false;
  int crf = 0;               // H.264 only
  std::string song;          // songFingerprint of the score the pictures follow
  int64_t spanPictures = 0;  // pictures of the whole span
  int64_t first = 0, count = 0;
  int index = 0, parts = 0;
};

using Tags = std::vector<std::pair<std::string, std::string>>;

Tags partTags(const PartInfo& part);

// Reads the tags back; returns false with the problem in *error (e.g. "has
// no capture part metadata", "has a bad capture_fps '0'").
bool readPartTags(const Tags& tags, PartInfo* part, std::string* error);

// The settings every part of one capture shares, each as (name, value), e.g.
// ("size", "160x90"), ("span", "beats 0 to 6"), for comparing and naming a difference.
Tags partSettings(const PartInfo& part);

// A 64-bit FNV-1a digest of a song block's bytes, as 16 hex digits.
std::string songFingerprint(const std::vector<uint8_t>& songBytes);

// "I/N": parses part and part count (1 <= I <= N <= kMaxParts).
bool parsePartText(const std::string& text, int* index, int* parts);

}  // namespace app
