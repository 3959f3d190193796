// Reading the key sources and the manifest, then compiling them.
#include "tools/key_compiler/key_files.h"

#include <fstream>
#include <sstream>

namespace keys {

// Parses each file into its own slot, then compiles all together; file order does not affect the
// tables, since compileKeys arranges sections by number. A later failure leaves *names filled.
bool compileKeyFiles(const std::string& manifestPath, const std::vector<std::string>& files, CompiledKeys* out,
                     std::vector<std::string>* names, std::string* error) {
  if (!readStringNames(manifestPath, names, error)) return false;
  std::vector<SectionSource> sections(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::ifstream in(files[i]);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets failbit on text, not on in, so it still reaches the parser.
    if (!in) {
      *error = files[i] + ": cannot be read";
      return false;
    }
    if (!parseKeySource(files[i], text.str(), &sections[i], error)) return false;
  }
  return compileKeys(sections, *names, out, error);
}

}  // namespace keys
