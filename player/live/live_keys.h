// Live key edits: every section's key source compiled again with the build's
// key compiler, and the track records and key floats the frame loop
// evaluates replaced between two frames. A fault prints FILE:LINE as the
// build does and keeps the keys in use. Main thread.
#pragma once

#include <string>

namespace live {

// Compiles the key sources under `root` (data/keys/section_*.keys, with the
// manifest's uniform names) and puts them in use. Returns false, printing the
// compiler's message, on a fault.
bool reloadKeys(const std::string& root);

}  // namespace live
