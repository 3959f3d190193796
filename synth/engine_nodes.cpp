// Node types that belong to the engine rather than the node library: the
// constant (type 64, output set once by createNode). The voice manager has
// its own source, voice_manager.cpp.
#include "synth/node_families.h"

namespace synth {

// A constant's output never changes; consumers may call it freely.
void processConstant(SynthNode*) {}

void registerEngineNodes(NodeTypeTables& t) { setProcess(t, kConstant, processConstant); }

}  // namespace synth
