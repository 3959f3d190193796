// Named fields of the parameter words of each node type, one table: the
// names patch sources write (`shape=3 unison=2 pitch`) and the masks and
// field reads of the node routines both come from it. Header-only, beside
// the node catalog, so that the build-time patch assembler reads it too.
// Word 0 is the flag word; word 1 exists for the voice manager only.
#pragma once

#include <cstdint>
#include <string_view>

#include "synth/node_catalog.h"

namespace synth {

struct FlagField {
  int type;
  const char* name;
  int word;   // 0 or 1
  int shift;  // lowest bit
  int width;  // 1 = a flag written bare; more = `name=value`
};

inline constexpr FlagField kFlagFields[] = {
    {kVoiceManager, "low", 0, 0, 8},         // lowest key of the range
    {kVoiceManager, "high", 0, 8, 8},        // highest key
    {kVoiceManager, "polyshift", 1, 13, 2},  // voices = 64 >> polyshift (also `voices=`)
    {kEnvelope, "exponential", 0, 6, 1},     // exponential decay and release
    {kEnvelope, "level", 0, 7, 1},           // output level through levelGain
    {kLfo, "shape", 0, 0, 8},
    {kLfo, "negative", 0, 8, 1},
    {kLfo, "bipolar", 0, 9, 1},
    {kLfo, "tempo", 0, 11, 1},  // rate locked to the tempo
    {kOscillator, "shape", 0, 0, 8},
    {kOscillator, "unison", 0, 8, 3},
    {kOscillator, "pitch", 0, 11, 1},   // increment from the voice's freq
    {kOscillator, "random", 0, 12, 1},  // random start phases
    {kBiquad, "mode", 0, 0, 4},
    {kBiquad, "squared", 0, 6, 1},   // w = x^2
    {kBiquad, "keytrack", 0, 7, 1},  // w = 2 x voice freq (per-voice nodes only)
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
    {kDelay, "time", 0, 0, 4},  // kTimeTempo, kTimeSeconds, kTimePeriods, other: raw samples
    {kEcho, "time", 0, 0, 4},
    {kEcho, "pingpong", 0, 7, 1},
    {kSampler, "loop", 0, 3, 1},
    {kSampleSelect, "sample", 0, 0, 16},
    {kFormantFilter, "row", 0, 0, 16},
};

// Values of the delay lines' time field.
constexpr int kTimeTempo = 0;    // in1 is a tempo-table knob
constexpr int kTimeSeconds = 3;  // in1 = 1 is two seconds
constexpr int kTimePeriods = 4;  // in1 = 0.5 is one period of the voice's pitch

// The field of a type by name, or null.
constexpr const FlagField* findFlagField(int type, std::string_view name) {
  for (const FlagField& f : kFlagFields) {
    if (f.type == type && name == f.name) return &f;
  }
  return nullptr;
}

// The field at compile time: a name that is not in the table does not compile.
consteval FlagField flagField(int type, std::string_view name) { return *findFlagField(type, name); }

constexpr uint16_t fieldMask(const FlagField& f) { return static_cast<uint16_t>(((1u << f.width) - 1) << f.shift); }
constexpr int fieldValue(uint16_t word, const FlagField& f) {
  return static_cast<int>((word >> f.shift) & ((1u << f.width) - 1));
}
consteval uint16_t flagMask(int type, std::string_view name) { return fieldMask(flagField(type, name)); }

// Every field fits its 16-bit word, and within one type and word the fields
// have distinct names and share no bit.
consteval bool flagFieldsAreSound() {
  for (const FlagField& a : kFlagFields) {
    if (a.word < 0 || a.word > 1 || a.width < 1 || a.shift + a.width > 16) return false;
    for (const FlagField& b : kFlagFields) {
      if (&a == &b || a.type != b.type) continue;
      if (std::string_view(a.name) == b.name) return false;
      if (a.word == b.word && (fieldMask(a) & fieldMask(b)) != 0) return false;
    }
  }
  return true;
}
static_assert(flagFieldsAreSound());

// A voice manager's key range (the low and high fields of its flag word) holds the note.
inline bool keyRangeHolds(uint16_t range, int note) {
  return fieldValue(range, flagField(kVoiceManager, "low")) <= note &&
         note <= fieldValue(range, flagField(kVoiceManager, "high"));
}
// A voice manager's polyphony is 64 >> this field of its second parameter word.
inline int managerPolyShift(uint16_t secondWord) {
  return fieldValue(secondWord, flagField(kVoiceManager, "polyshift"));
}

// True when a node of this type, with this flag word, reads currentVoice (its
// freq, velocity, trigger or gate). Such a node is only meaningful inside a
// voice's evaluation; as a global node it would read no voice at all (null
// before the first voice sounds) or whichever voice happened to run last.
// The catalog's facts say which types do; the flags of the kReadsVoiceByFlag ones are here.
inline bool readsCurrentVoice(int type, uint16_t flag) {
  if (type < 0 || type >= kNodeTypeCount) return false;
  const uint8_t facts = kNodeTypeInfo[type].facts;
  if ((facts & kReadsVoice) != 0) return true;
  if ((facts & kReadsVoiceByFlag) == 0) return false;
  switch (type) {
    case kOscillator:
      return (flag & flagMask(kOscillator, "pitch")) != 0;
    case kBiquad:
      return (flag & flagMask(kBiquad, "keytrack")) != 0;
    case kStateVariableFilter:
      return (flag & flagMask(kStateVariableFilter, "keytrack")) != 0;
    case kDelay:
      return fieldValue(flag, flagField(kDelay, "time")) == kTimePeriods;
    case kEcho:
      return fieldValue(flag, flagField(kEcho, "time")) == kTimePeriods;
    default:
      return true;  // a kReadsVoiceByFlag type without its flag test here: assume it reads
  }
}

// The shape field value of the smooth-random waveform (Lfo and Oscillator).
constexpr uint16_t kSmoothRandomShape = 8;

// True when a node of this type, with this flag word, draws noise after its
// first control tick at moments its output decides (cycle starts).
inline bool drawsNoiseAtCycles(int type, uint16_t flag) {
  if (type < 0 || type >= kNodeTypeCount || (kNodeTypeInfo[type].facts & kNoiseAtCycles) == 0) return false;
  return (flag & flagMask(kLfo, "shape")) == kSmoothRandomShape;
}

// Returns null when the flag word of a node of this type is acceptable,
// otherwise a message saying what is wrong. Types without a flag word pass.
inline const char* checkFlagWord(int type, uint16_t flag) {
  switch (type) {
    case kController:
      return flag >= kControllerSlots ? "controller slot (instrument*128+controller) must be below 2048" : nullptr;
    case kSampleSelect:
      return flag >= kSampleCount ? "sample number must be below 512" : nullptr;
    case kFormantFilter:
      return flag >= kFormantRows ? "vowel row must be 0..24" : nullptr;
    case kOscillator:
      return fieldValue(flag, flagField(kOscillator, "unison")) > kMaxUnisonField
                 ? "unison field (bits 8..10) must be 0..6"
                 : nullptr;
    case kBiquad:
      return fieldValue(flag, flagField(kBiquad, "stages")) > kMaxBiquadStageField
                 ? "stage field (bits 8..11) must be 0..6"
                 : nullptr;
    case kStateVariableFilter:
      return fieldValue(flag, flagField(kStateVariableFilter, "stages")) > kMaxSvfStageField
                 ? "stage field (bits 8..11) must be 0..4"
                 : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace synth
