/*
 * Converts a PartInfo to container tags and back, divides a span's pictures among its parts, and
 * fingerprints the song they follow. partTags writes the strings that readPartTags parses, so the
 * two formats must change together. Reading is strict: the first missing, malformed or
 * out-of-range value ends it with a message to which the caller adds the file name. partRange
 * serves both to assign pictures and to verify a part's claim, so its rounding must not drift.
 */
#include "app/capture_part.h"

#include <cstdio>
#include <cstdlib>

#include "app/args.h"

namespace app {
namespace {

// The pointer leads into `tags`, so it holds only while they live unchanged; with a repeated key
// the first entry wins.
const std::string* findTag(const Tags& tags, const std::string& key) {
  for (const auto& [k, v] : tags)
    if (k == key) return &v;
  return nullptr;
}

// Digits only, so signs, spaces and an empty string fail. At most 18 digits always fit an int64_t,
// so strtoll cannot overflow here.
bool readInteger(const std::string& text, int64_t low, int64_t high, int64_t* value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return false;
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return *value >= low && *value <= high;
}

// An integer in a flag's bounds (whole numbers for the integer flags).
bool readInteger(const std::string& text, const Bounds& bounds, int64_t* value) {
  return readInteger(text, static_cast<int64_t>(bounds.low), static_cast<int64_t>(bounds.high), value);
}

// A span end as the flags take it (args.h), the show's end included.
bool readSpanBeat(const std::string& text, float* beat) {
  std::string ignored;
  return readBeat(text, true, beat, &ignored);
}

}  // namespace

// A part ends where the next begins, both being the same floor division: 10 pictures in 3 parts
// give firsts 0, 3, 6 and counts 3, 3, 4. With fewer pictures than parts some counts are 0.
PartRange partRange(int64_t pictures, int index, int parts) {
  PartRange range;
  range.first = pictures * (index - 1) / parts;
  range.count = pictures * index / parts - range.first;
  return range;
}

Tags partTags(const PartInfo& p) {
  return {
      {"capture_version", p.version},
      {"capture_span", beatText(p.fromBeat) + " " + beatText(p.toBeat)},
      {"capture_fps", std::to_string(p.fps)},
      {"capture_size", std::to_string(p.width) + "x" + std::to_string(p.height)},
      {"capture_codec", p.lossless ? "ffv1" : "h264"},
      {"capture_crf", p.lossless ? "lossless" : std::to_string(p.crf)},
      {"capture_song", p.song},
      {"capture_span_frames", std::to_string(p.spanPictures)},
      {"capture_first_frame", std::to_string(p.first)},
      {"capture_frame_count", std::to_string(p.count)},
      {"capture_part", std::to_string(p.index) + "/" + std::to_string(p.parts)},
  };
}

bool readPartTags(const Tags& tags, PartInfo* p, std::string* error) {
  *p = PartInfo{};
  if (!findTag(tags, "capture_part")) {
    *error = "has no capture part metadata (made with --capture ... --part I/N?)";
    return false;
  }
  // The order matters: capture_codec must precede capture_crf, whose check depends on p->lossless.
  // A new key needs its own branch, because the final else parses whatever is left as
  // capture_part.
  const char* keys[] = {"capture_version",     "capture_span",        "capture_fps",  "capture_size",
                        "capture_codec",       "capture_crf",         "capture_song", "capture_span_frames",
                        "capture_first_frame", "capture_frame_count", "capture_part"};
  for (const char* key : keys) {
    const std::string* value = findTag(tags, key);
    if (!value) {
      *error = std::string("has no ") + key + " in its metadata";
      return false;
    }
    const std::string& v = *value;
    bool ok = true;
    int64_t a = 0, b = 0;
    const std::string k = key;
    if (k == "capture_version") {
      p->version = v;
    } else if (k == "capture_span") {
      const size_t space = v.find(' ');
      ok = space != std::string::npos && readSpanBeat(v.substr(0, space), &p->fromBeat) &&
           readSpanBeat(v.substr(space + 1), &p->toBeat) && p->fromBeat < p->toBeat;
    } else if (k == "capture_fps") {
      ok = readInteger(v, flagBounds("--fps"), &a);
      p->fps = static_cast<int>(a);
    } else if (k == "capture_size") {
      const size_t x = v.find('x');
      ok = x != std::string::npos && readInteger(v.substr(0, x), flagBounds("--size"), &a) &&
           readInteger(v.substr(x + 1), flagBounds("--size"), &b);
      p->width = static_cast<int>(a);
      p->height = static_cast<int>(b);
    } else if (k == "capture_codec") {
      ok = v == "ffv1" || v == "h264";
      p->lossless = v == "ffv1";
    } else if (k == "capture_crf") {
      // A lossless part must carry the word itself, and its crf stays 0.
      ok = p->lossless ? v == "lossless" : readInteger(v, flagBounds("--crf"), &a);
      p->crf = static_cast<int>(a);
    } else if (k == "capture_song") {
      ok = v.size() == 16 && v.find_first_not_of("0123456789abcdef") == std::string::npos;
      p->song = v;
    } else if (k == "capture_span_frames") {
      // The 2^40 ceiling keeps the product in partRange from overflowing: times at most 10000
      // parts it stays below 2^54.
      ok = readInteger(v, 1, int64_t{1} << 40, &p->spanPictures);
    } else if (k == "capture_first_frame") {
      ok = readInteger(v, 0, int64_t{1} << 40, &p->first);
    } else if (k == "capture_frame_count") {
      ok = readInteger(v, 1, int64_t{1} << 40, &p->count);
    } else {
      ok = parsePartText(v, &p->index, &p->parts);
    }
    if (!ok) {
      *error = "has a bad " + k + " '" + v + "' in its metadata";
      return false;
    }
  }
  return true;
}

// Leaves out the index and frame range, which differ between parts. The entries have a fixed order
// and number, so two lists can be compared position by position.
Tags partSettings(const PartInfo& p) {
  return {
      {"span", "beats " + beatText(p.fromBeat) + " to " + beatText(p.toBeat)},
      {"frame rate", std::to_string(p.fps) + " fps"},
      {"size", std::to_string(p.width) + "x" + std::to_string(p.height)},
      {"codec", p.lossless ? std::string("FFV1") : "H.264 with crf " + std::to_string(p.crf)},
      {"part count", std::to_string(p.parts)},
      {"song", p.song},
      {"version", p.version},
  };
}

std::string songFingerprint(const std::vector<uint8_t>& songBytes) {
  // The product wraps modulo 2^64 by design. Digests are stored in part files, so a change here
  // would make --join refuse parts made earlier.
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : songBytes) h = (h ^ b) * 0x100000001B3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

bool parsePartText(const std::string& text, int* index, int* parts) {
  const size_t slash = text.find('/');
  int64_t i = 0, n = 0;
  // "2/3" gives 2 and 3, while "0/3", "4/3" and "1/2/3" fail; the outputs are written only on
  // success.
  if (slash == std::string::npos || !readInteger(text.substr(0, slash), 1, kMaxParts, &i) ||
      !readInteger(text.substr(slash + 1), 1, kMaxParts, &n) || i > n)
    return false;
  *index = static_cast<int>(i);
  *parts = static_cast<int>(n);
  return true;
}

}  // namespace app
