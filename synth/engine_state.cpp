// Definitions of the engine state that node routines read (render thread only).
#include "synth/synth_node.h"

namespace synth {

uint32_t sampleTick;
Voice* currentVoice;
StereoPair tempoPair;
StereoPair controllerValues[kInstrumentCount * kControllersPerInstrument];

}  // namespace synth
