// Checks and packing of the key sources, and the text of the generated tables.
#include "tools/key_compiler/key_compiler.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/embed_texts/string_table_source.h"
#include "tools/key_compiler/key_layout.h"
#include "tools/key_compiler/key_packer.h"

namespace keys {

namespace {

std::string where(const SectionSource& source, int line) {
  return source.file + ":" + std::to_string(line) + ": error: ";
}

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Checks the keys of component c of one track.
bool checkRun(const SectionSource& source, const TrackSource& track, int c, std::string* error) {
  const std::vector<SourceKey>& keys = track.keys[c];
  const std::string label = "'" + track.name + "'" + (track.components > 1 ? std::string(".") + "xyzw"[c] : "");
  if (keys.empty()) {
    *error = where(source, track.line) + "component " + label + " has no keys";
    return false;
  }
  for (size_t k = 0; k < keys.size(); ++k) {
    const SourceKey& key = keys[k];
    if (k == kMaxKeysPerRun) {
      *error = where(source, key.line) + label + " has more than " + std::to_string(kMaxKeysPerRun) + " keys";
      return false;
    }
    if (k > 0 && key.time < keys[k - 1].time) {
      *error = where(source, key.line) + label + " key time " + number(key.time) + " is before the previous key's " +
               number(keys[k - 1].time);
      return false;
    }
    if (track.name == "uBlurFalloff" && !(key.value > 0.0f)) {
      *error = where(source, key.line) + "uBlurFalloff must be above 0 (it divides the blur), not " + number(key.value);
      return false;
    }
  }
  const size_t last = keys.size() - 1;
  if (last > 0 && keys[last].time == keys[last - 1].time) {
    *error = where(source, keys[last].line) + label + " ends with a zero-length segment at beat " +
             number(keys[last].time) + "; the curve past it would divide 0 by 0";
    return false;
  }
  return true;
}

// The lowest value of a resolved run's curve, sampled 64 times per segment in
// double precision, and the index of the key ending that segment. Used only
// to reject uBlurFalloff curves whose tangents overshoot to 0 or below.
double curveMinimum(const std::vector<float>& run, size_t* segmentEnd) {
  double lowest = run[2];
  *segmentEnd = 0;
  for (size_t k = 1; k < run.size() / 4; ++k) {
    const float* a = &run[4 * (k - 1)];
    const float* b = &run[4 * k];
    for (int i = 1; i < 64; ++i) {
      const double f = i / 64.0, f2 = f * f, f3 = f2 * f;
      const double v =
          a[2] * (2 * f3 - 3 * f2 + 1) + a[3] * (f3 - 2 * f2 + f) + b[2] * (3 * f2 - 2 * f3) + b[0] * (f3 - f2);
      if (v < lowest) lowest = v, *segmentEnd = k;
    }
  }
  return lowest;
}

const TrackSource* findSource(const SectionSource& source, const char* name) {
  for (const TrackSource& t : source.tracks)
    if (t.name == name) return &t;
  return nullptr;
}

int nameIndex(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

const std::vector<float>& passConstants() {
  static const std::vector<float> constants = {1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 3.0f, 0.2f};
  return constants;
}

bool readStringNames(const std::string& manifestPath, std::vector<std::string>* names, std::string* error) {
  std::vector<texts::StringTableEntry> entries;
  if (!texts::readManifest(manifestPath, &entries, error)) return false;
  names->assign(entries.size(), "");
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].isText) (*names)[i] = entries[i].value;
  return true;
}

std::vector<float> resolveRun(const std::vector<SourceKey>& keys) {
  std::vector<float> run;
  const size_t count = keys.size();
  for (size_t k = 0; k < count; ++k) {
    const SourceKey& key = keys[k];
    const float in = key.in.line ? (k > 0 ? key.value - keys[k - 1].value : 0.0f) : key.in.value;
    const float out = key.out.line ? (k + 1 < count ? keys[k + 1].value - key.value : 0.0f) : key.out.value;
    run.insert(run.end(), {in, key.time, key.value, out});
  }
  return run;
}

bool compileKeys(const std::vector<SectionSource>& sections, const std::vector<std::string>& stringNames,
                 CompiledKeys* out, std::string* error) {
  const SectionSource* bySection[kSectionCount] = {};
  for (const SectionSource& s : sections) {
    if (bySection[s.section]) {
      *error =
          where(s, s.line) + "section " + std::to_string(s.section) + " is also given in " + bySection[s.section]->file;
      return false;
    }
    bySection[s.section] = &s;
  }
  for (int s = 0; s < kSectionCount; ++s) {
    if (!bySection[s]) {
      *error = "key sources: error: no file holds section " + std::to_string(s);
      return false;
    }
  }

  // Runs are resolved and checked in record order, then packed together: a
  // short run (above all a one-key constant) then usually finds its floats
  // inside a longer one, and appended runs overlap the table's tail.
  struct PendingRun {
    size_t track;
    int component;
    std::vector<float> floats;
    std::string where;  // the run's first key, for the overflow message
  };
  std::vector<PendingRun> runs;
  *out = CompiledKeys{};
  for (int s = 0; s < kSectionCount; ++s) {
    const SectionSource& source = *bySection[s];
    for (const TrackLayout& layout : sectionLayout(s)) {
      const TrackSource* track = findSource(source, layout.name);
      if (!track) {
        *error = where(source, source.line) + "section " + std::to_string(s) + " lacks track '" + layout.name + "'";
        return false;
      }
      CompiledTrack record;
      record.name = nameIndex(stringNames, layout.name);
      if (record.name < 0) {
        *error = where(source, track->line) + "'" + layout.name + "' is not a uniform name of the string table";
        return false;
      }
      record.components = layout.components;
      for (int c = 0; c < layout.components; ++c) {
        if (!checkRun(source, *track, c, error)) return false;
        const std::vector<float> run = resolveRun(track->keys[c]);
        size_t dip = 0;
        const double lowest = track->name == "uBlurFalloff" ? curveMinimum(run, &dip) : 1.0;
        if (lowest <= 0.0) {
          *error = where(source, track->keys[c][dip].line) + "uBlurFalloff must stay above 0, but its tangents " +
                   "take the curve to " + number(static_cast<float>(lowest)) + " in the segment ending here";
          return false;
        }
        record.runs[c][1] = static_cast<int>(run.size());
        runs.push_back({out->tracks.size(), c, run, where(source, track->keys[c][0].line)});
      }
      out->tracks.push_back(record);
    }
  }
  std::vector<std::vector<float>> floats;
  for (const PendingRun& run : runs) floats.push_back(run.floats);
  KeyPacker packer(passConstants());
  int overflowAt = -1;
  const std::vector<int> offsets = packer.placeAll(floats, kKeyTableFloats, &overflowAt);
  for (size_t r = 0; r < runs.size(); ++r) out->tracks[runs[r].track].runs[runs[r].component][0] = offsets[r];
  const std::string overflow = overflowAt < 0 ? std::string() : runs[overflowAt].where;
  out->usedFloats = packer.size();
  if (!overflow.empty()) {
    *error = overflow + "the key table is full here: the runs need " + std::to_string(packer.size()) +
             " floats after sharing, " + std::to_string(kKeyTableFloats) + " exist";
    return false;
  }
  out->keyTable = packer.floats();
  out->keyTable.resize(kKeyTableFloats, 0.0f);
  return true;
}

std::string emitKeyTables(const CompiledKeys& keys, const std::vector<std::string>& stringNames) {
  std::ostringstream o;
  o << "// Generated by key_compiler from the key sources in data/keys; do not edit.\n"
    << "// " << keys.usedFloats << " of " << keys.keyTable.size() << " key floats used.\n"
    << "#include \"player/project_tables.h\"\n\nnamespace player {\n\n"
    << "const int kUniformTrackCount = " << keys.tracks.size() << ";\n"
    << "const UniformTrack kUniformTracks[" << keys.tracks.size() << "] = {\n";
  for (const CompiledTrack& t : keys.tracks) {
    o << "    {" << t.name << ", " << t.components << ", {";
    for (int c = 0; c < 4; ++c) o << (c ? ", " : "") << "{" << t.runs[c][0] << ", " << t.runs[c][1] << "}";
    o << "}},  // " << stringNames[t.name] << "\n";
  }
  o << "};\n\nconst int kKeyTableSize = " << keys.keyTable.size() << ";\n"
    << "const float kKeyTable[" << keys.keyTable.size() << "] = {";
  for (size_t i = 0; i < keys.keyTable.size(); ++i) {
    std::string v = number(keys.keyTable[i]);
    if (v.find_first_of(".en") == std::string::npos) v += ".0";
    o << (i % 8 ? " " : "\n    ") << v << "f,";
  }
  o << "\n};\n\n";
  // Each section's tracks: where its records start and how many it has, from
  // the same lists the records were laid out by. The player's own counts must
  // hold them, so a list edit that outgrows the player stops the build here.
  int first = 0, most = 0;
  o << "const int kSectionTracks[kSectionCount][2] = {\n";
  for (int s = 0; s < kSectionCount; ++s) {
    const int count = static_cast<int>(sectionLayout(s).size());
    o << "    {" << first << ", " << count << "},  // section " << s << "\n";
    first += count;
    most = std::max(most, count);
  }
  o << "};\n"
    << "static_assert(kSectionCount == " << kSectionCount << ", \"the key compiler lists the tracks of "
    << kSectionCount << " sections\");\n"
    << "static_assert(kMaxTrackSlots >= " << most << ", \"a section animates " << most
    << " tracks, more than the player's slots\");\n"
    << "static_assert(kUniformTrackCount == " << first << ", \"the sections' tracks are the records\");\n"
    << "\n}  // namespace player\n";
  return o.str();
}

}  // namespace keys
