// Compiles the parsed key sources of all sections into the track records and
// the key table the player reads: checks every run, resolves tangents, packs
// the runs behind the pass constants and pads the table to its fixed size.
#pragma once

#include <string>
#include <vector>

#include "tools/key_compiler/key_source.h"

namespace keys {

struct CompiledTrack {
  int name = 0;  // string-table index
  int components = 0;
  int runs[4][2] = {};  // {key-table offset, float count}; zero past the components
};

struct CompiledKeys {
  std::vector<CompiledTrack> tracks;  // kTrackRecordCount, section order
  std::vector<float> keyTable;        // kKeyTableFloats
  int usedFloats = 0;                 // before padding
};

// The seven constants at key-table offsets 0..6 that passes read.
const std::vector<float>& passConstants();

// Reads the uniform names of the string-table manifest (index, kind, value
// lines); *names gets one entry per index, "" for text entries.
bool readStringNames(const std::string& manifestPath, std::vector<std::string>* names, std::string* error);

// The key floats of one component as the player reads them: per key
// {in-tangent, time, value, out-tangent}, tangents resolved.
std::vector<float> resolveRun(const std::vector<SourceKey>& keys);

// On the first fault returns false with "FILE:LINE: message" in *error.
bool compileKeys(const std::vector<SectionSource>& sections, const std::vector<std::string>& stringNames,
                 CompiledKeys* out, std::string* error);

// The generated C++ source defining the player's animation tables.
std::string emitKeyTables(const CompiledKeys& keys, const std::vector<std::string>& stringNames);

}  // namespace keys
