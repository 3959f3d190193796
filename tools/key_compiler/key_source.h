// The authored key source: one text file per section, parsed into tracks,
// components and keys with the line each came from, so every later check can
// name file:line. Grammar (one statement per line, '#' starts a comment):
//   section N
//   track NAME COMPONENTS
//   C TIME VALUE [IN OUT]     C is x, y, z or w; IN and OUT are numbers or
//                             "line"; both omitted means 0 0 (eased)
#pragma once

#include <string>
#include <vector>

namespace keys {

// A tangent as written: a number, or "line" (the value change of the
// neighbouring segment, so that segment's end is straight).
struct Tangent {
  bool line = false;
  float value = 0.0f;
};

struct SourceKey {
  float time = 0.0f;  // section-local beats
  float value = 0.0f;
  Tangent in, out;  // value units per whole segment
  int line = 0;
};

struct TrackSource {
  std::string name;
  int components = 0;
  int line = 0;
  std::vector<SourceKey> keys[4];  // per component, in source order
};

struct SectionSource {
  std::string file;  // as given on the command line, used in messages
  int section = -1;
  int line = 0;  // of the "section" statement
  std::vector<TrackSource> tracks;
};

// Parses one file's text. On the first fault returns false with
// "FILE:LINE: message" in *error.
bool parseKeySource(const std::string& file, const std::string& text, SectionSource* out, std::string* error);

}  // namespace keys
