// Register functions of the node families, one per source in synth/nodes/
// (and the engine's own types). See synth/node_types.h for how to add one.
#pragma once

#include "synth/node_types.h"

namespace synth {

void registerSimpleNodes(NodeTypeTables& t);      // arithmetic, mix, pan, wake, voice readers
void registerEngineNodes(NodeTypeTables& t);      // Constant
void registerVoiceManager(NodeTypeTables& t);     // VoiceManager
void registerOscillatorNodes(NodeTypeTables& t);  // Lfo, Oscillator
void registerEnvelopeNodes(NodeTypeTables& t);    // Envelope
void registerFilterNodes(NodeTypeTables& t);      // Biquad, StateVariableFilter
void registerShaperNodes(NodeTypeTables& t);      // DcBlocker, SoftClip, Saturator
void registerDelayNodes(NodeTypeTables& t);       // Delay, Echo
void registerReverbNodes(NodeTypeTables& t);      // Reverb
void registerWaveguideNodes(NodeTypeTables& t);   // Waveguide
void registerSamplerNodes(NodeTypeTables& t);     // SampleSelect, Sampler
void registerFormantNodes(NodeTypeTables& t);     // FormantFilter
void registerGraphicEqNodes(NodeTypeTables& t);   // GraphicEq
void registerDynamicsNodes(NodeTypeTables& t);    // Dynamics

}  // namespace synth
