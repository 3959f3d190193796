// The built-in patch, assembled at build time from data/patch/builtin.patch.
#pragma once

#include "synth/patch_graph.h"

namespace synth {

extern const PatchGraph kBuiltinPatch;

}  // namespace synth
