// The key compiler over files: reads the string-table manifest's uniform
// names and the key sources (one file per section) and compiles them, with
// exactly the build's checks. The build-time tool and the program's live
// reload both call it.
#pragma once

#include <string>
#include <vector>

#include "tools/key_compiler/key_compiler.h"

namespace keys {

// On the first fault returns false with one line in *error: "FILE:LINE:
// error: message" for a fault in a source, "FILE: cannot be read" for a file
// that cannot be opened. *names receives the manifest's uniform names.
bool compileKeyFiles(const std::string& manifestPath, const std::vector<std::string>& files, CompiledKeys* out,
                     std::vector<std::string>* names, std::string* error);

}  // namespace keys
