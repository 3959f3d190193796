// Register functions of the node families, one per source in synth/nodes/
// (and the engine's own types). See synth/node_types.h for how to add one.
#pragma once

#include "synth/node_types.h"

namespace synth {

void registerSimpleNodes(NodeTypeTables& t);        // arithmetic, mix, pan, wake, voice readers
void registerEngineNodes(NodeTypeTables& t);        // Constant and VoiceManager

}  // namespace synth
