// The node type catalog: for each of the 71 type numbers its name, input
// count, parameter words and init buffer size, plus the limits a patch must
// respect (the flag-word fields and their checks: flag_fields.h). Header-only
// and free of routines so that the patch assembler (a build-time tool) and
// the engine's start-up check read the same table.
#pragma once

#include <cstdint>

namespace synth {

constexpr int kNodeTypeCount = 71;
constexpr int kAnyInputs = -1;  // summing types: 1 to 16 inputs
constexpr int kMaxInputs = 16;
constexpr int kInstrumentCount = 16;

enum NodeTypeId : int {
  kMultiply = 0,
  kWake = 1,
  kMix = 2,
  kVoiceManager = 3,
  kVoiceOutput = 4,
  kEnvelope = 5,
  kLfo = 6,
  kOscillator = 7,
  kBiquad = 9,
  kSoftClip = 12,
  kPan = 13,
  kProduct = 15,
  kAdd = 17,
  kCrossfade = 20,
  kSum = 21,
  kActiveGate = 27,
  kController = 29,
  kSaturator = 30,
  kDelay = 32,
  kEcho = 33,
  kDcBlocker = 34,
  kRandomHold = 35,
  kReverb = 36,
  kGraphicEq = 37,
  kDynamics = 38,
  kSampler = 42,
  kStateVariableFilter = 43,
  kSampleSelect = 52,
  kWaveguide = 53,
  kFormantFilter = 57,
  kConstant = 64,
  kVoiceFreq = 65,
  kVoicePitch = 66,
  kVoiceVelocity = 67,
  kVoiceTrigger = 68,
  kVoiceGate = 69,
  kVoiceSpare = 70,
};

// What evaluating a node of a type does besides computing its output from
// its inputs and its own state: the facts that decide whether voices may run
// a control period at a time (voice_blocks.h) and whether a node may be
// global (flag_fields.h's readsCurrentVoice).
enum NodeFact : uint8_t {
  kReadsVoice = 1,        // reads currentVoice (its freq, pitch, velocity, trigger or gate)
  kReadsVoiceByFlag = 2,  // reads it where its flag word says so (readsCurrentVoice)
  kNoiseAtCycles = 4,     // with the smooth-random shape, draws noise at every cycle start
  kNoiseWhileZero = 8,    // draws noise whenever it is read with a zero output
  kReadsSometimes = 16,   // reads its inputs only in some samples
};

struct NodeTypeInfo {
  const char* name;      // nullptr = vacant type number
  int8_t inputs;         // exact input count, or kAnyInputs
  uint8_t paramWords;    // parameter words after the inputs: 0, 1 or 2
  uint32_t bufferBytes;  // zero-filled buffer the init routine allocates; 0 = no init
  uint8_t facts = 0;     // NodeFact bits. Every node may also draw noise on its
                         // first control tick (random phases, the first hold).
};

constexpr uint32_t kPoolBytes = 314880;    // voice pool, reverb, equalizer, waveguide
constexpr uint32_t kDelayBytes = 2822400;  // 176,400 StereoPairs: four seconds

constexpr NodeTypeInfo kNodeTypeInfo[kNodeTypeCount] = {
    /*  0 */ {"Multiply", 2, 0, 0},
    /*  1 */ {"Wake", 2, 0, 0, kReadsSometimes},
    /*  2 */ {"Mix", kAnyInputs, 0, 0},
    /*  3 */ {"VoiceManager", 4, 2, kPoolBytes, kReadsSometimes},
    /*  4 */ {"VoiceOutput", 3, 0, 0},
    /*  5 */ {"Envelope", 5, 1, 0, kReadsVoice},
    /*  6 */ {"Lfo", 4, 1, 0, kNoiseAtCycles},
    /*  7 */ {"Oscillator", 6, 1, 0, kNoiseAtCycles | kReadsVoiceByFlag},
    /*  8 */ {},
    /*  9 */ {"Biquad", 4, 1, 0, kReadsVoiceByFlag},
    /* 10 */ {},
    /* 11 */ {},
    /* 12 */ {"SoftClip", 2, 0, 0},
    /* 13 */ {"Pan", 2, 0, 0},
    /* 14 */ {},
    /* 15 */ {"Product", 2, 0, 0},
    /* 16 */ {},
    /* 17 */ {"Add", 2, 0, 0},
    /* 18 */ {},
    /* 19 */ {},
    /* 20 */ {"Crossfade", 3, 0, 0},
    /* 21 */ {"Sum", kAnyInputs, 0, 0},
    /* 22 */ {},
    /* 23 */ {},
    /* 24 */ {},
    /* 25 */ {},
    /* 26 */ {},
    /* 27 */ {"ActiveGate", 1, 0, 0},
    /* 28 */ {},
    /* 29 */ {"Controller", 1, 1, 0},
    /* 30 */ {"Saturator", 3, 1, 0},
    /* 31 */ {},
    /* 32 */ {"Delay", 2, 1, kDelayBytes, kReadsVoiceByFlag},
    /* 33 */ {"Echo", 5, 1, kDelayBytes, kReadsVoiceByFlag},
    /* 34 */ {"DcBlocker", 2, 0, 0},
    /* 35 */ {"RandomHold", 1, 0, 0, kNoiseWhileZero | kReadsSometimes},
    /* 36 */ {"Reverb", 6, 0, kPoolBytes},
    /* 37 */ {"GraphicEq", 11, 0, kPoolBytes},
    /* 38 */ {"Dynamics", 6, 0, 0},
    /* 39 */ {},
    /* 40 */ {},
    /* 41 */ {},
    /* 42 */ {"Sampler", 7, 1, 0},
    /* 43 */ {"StateVariableFilter", 3, 1, 0, kReadsVoiceByFlag},
    /* 44 */ {},
    /* 45 */ {},
    /* 46 */ {},
    /* 47 */ {},
    /* 48 */ {},
    /* 49 */ {},
    /* 50 */ {},
    /* 51 */ {},
    /* 52 */ {"SampleSelect", 0, 1, 0},
    /* 53 */ {"Waveguide", 5, 0, kPoolBytes, kReadsVoice},
    /* 54 */ {},
    /* 55 */ {},
    /* 56 */ {},
    /* 57 */ {"FormantFilter", 2, 1, 0},  // allocates its table on first evaluation
    /* 58 */ {},
    /* 59 */ {},
    /* 60 */ {},
    /* 61 */ {},
    /* 62 */ {},
    /* 63 */ {},
    /* 64 */ {"Constant", 0, 0, 0},  // never a node record in the patch: a float pool entry
    /* 65 */ {"VoiceFreq", 1, 0, 0, kReadsVoice},
    /* 66 */ {"VoicePitch", 1, 0, 0, kReadsVoice},
    /* 67 */ {"VoiceVelocity", 1, 0, 0, kReadsVoice},
    /* 68 */ {"VoiceTrigger", 1, 0, 0, kReadsVoice},
    /* 69 */ {"VoiceGate", 1, 0, 0, kReadsVoice},
    /* 70 */ {"VoiceSpare", 1, 0, 0, kReadsVoice},
};

inline const NodeTypeInfo* nodeTypeInfo(int type) {
  if (type < 0 || type >= kNodeTypeCount || kNodeTypeInfo[type].name == nullptr) return nullptr;
  return &kNodeTypeInfo[type];
}

// Limits on flag words that, if broken, would index past a node's tables.
constexpr uint32_t kControllerSlots = 2048;  // 16 instruments x 128 controllers
constexpr uint32_t kSampleCount = 512;       // sample bank entries
constexpr uint32_t kFormantRows = 25;        // vowel table rows
constexpr int kMaxUnisonField = 6;           // seven phase slots
constexpr int kMaxBiquadStageField = 6;      // thirteen sections fit in work
constexpr int kMaxSvfStageField = 4;         // nine sections fit in work

}  // namespace synth
