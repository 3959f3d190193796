// One-time check of a patch before the engine trusts it: everything reachable
// from the root (voice templates included) must have a routine, a matching
// input count, input words that name a node header or a constant's first word,
// parameter words inside the node region and flag words within their tables.
#pragma once

#include <string>

#include "synth/patch_graph.h"

namespace synth {

// Empty when the patch is acceptable, otherwise the first problem found.
// Needs the type tables (buildNodeTypeTables) to know which types exist.
std::string checkPatch(const PatchGraph& patch);

}  // namespace synth
