// Definitions of the engine state that node routines read (render thread only).
#include "synth/synth_node.h"

namespace synth {

thread_local constinit uint32_t sampleTick = 0;
thread_local constinit Voice* currentVoice = nullptr;
StereoPair tempoPair;
StereoPair controllerValues[kInstrumentCount * kControllersPerInstrument];

}  // namespace synth
