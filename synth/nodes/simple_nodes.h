// Operations on simple nodes that the engine calls from outside the graph.
#pragma once

#include "synth/synth_node.h"

namespace synth {

// Note delivery: wakes a Wake node (mask all set, level 0.125 in both lanes).
void wake(SynthNode* node);

}  // namespace synth
