// The table of named parameter-word fields per node type.
#include "tools/patch_asm/flag_fields.h"

#include <cstring>

#include "synth/node_catalog.h"

namespace patch_asm {

using namespace synth;

// Maps a field name to its bits in a node's parameter words: for an oscillator, shape=3 unison=2
// pitch corresponds to 3 + 2 * 256 + 2048 = 2563 in word 0. Names repeat across node types,
// sometimes with another position or width, so a lookup needs the type as well. Within one type
// and word the bit ranges do not overlap.
const FlagField kFlagFields[] = {
    {kVoiceManager, "low", 0, 0, 8},         // lowest key of the range
    {kVoiceManager, "high", 0, 8, 8},        // highest key
    {kVoiceManager, "polyshift", 1, 13, 2},  // voices = 64 >> polyshift (also `voices=`)
    {kEnvelope, "exponential", 0, 6, 1},
    {kEnvelope, "level", 0, 7, 1},
    {kLfo, "shape", 0, 0, 8},
    {kLfo, "negative", 0, 8, 1},
    {kLfo, "bipolar", 0, 9, 1},
    {kLfo, "tempo", 0, 11, 1},
    {kOscillator, "shape", 0, 0, 8},
    {kOscillator, "unison", 0, 8, 3},
    {kOscillator, "pitch", 0, 11, 1},
    {kOscillator, "random", 0, 12, 1},
    {kBiquad, "mode", 0, 0, 4},
    {kBiquad, "squared", 0, 6, 1},
    {kBiquad, "keytrack", 0, 7, 1},
    {kBiquad, "stages", 0, 8, 4},
    {kStateVariableFilter, "low", 0, 0, 1},
    {kStateVariableFilter, "high", 0, 1, 1},
    {kStateVariableFilter, "band", 0, 2, 1},
    {kStateVariableFilter, "minushigh", 0, 3, 1},
    {kStateVariableFilter, "squared", 0, 6, 1},
    {kStateVariableFilter, "keytrack", 0, 7, 1},
    {kStateVariableFilter, "stages", 0, 8, 4},
    {kController, "controller", 0, 0, 7},
    {kController, "instrument", 0, 7, 4},
    {kDelay, "time", 0, 0, 4},  // 0 tempo, 3 seconds, 4 pitch periods, other raw samples
    {kEcho, "time", 0, 0, 4},
    {kEcho, "pingpong", 0, 7, 1},
    {kSampler, "loop", 0, 3, 1},
    {kSampleSelect, "sample", 0, 0, 16},
    {kFormantFilter, "row", 0, 0, 16},
};
const int kFlagFieldCount = sizeof(kFlagFields) / sizeof(kFlagFields[0]);

// The name needs no terminating zero, since length marks its end: the text shape=3 with length 5
// finds shape. Without the length comparison strncmp would accept a prefix, and s would find
// shape.
const FlagField* findFlagField(int type, const char* name, int length) {
  for (const FlagField& f : kFlagFields) {
    if (f.type == type && static_cast<int>(std::strlen(f.name)) == length && std::strncmp(f.name, name, length) == 0) {
      return &f;
    }
  }
  return nullptr;
}

}  // namespace patch_asm
