// Build-time tool: compiles the key sources (one file per section) into the
// player's track records and key table. Any fault stops the build with
// FILE:LINE.
//
// usage: key_compiler STRING_TABLE_MANIFEST OUT.cpp SECTION_FILE...
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/key_compiler/key_files.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: key_compiler STRING_TABLE_MANIFEST OUT.cpp SECTION_FILE...\n";
    return 2;
  }
  std::string error;
  std::vector<std::string> names;
  keys::CompiledKeys compiled;
  if (!keys::compileKeyFiles(argv[1], std::vector<std::string>(argv + 3, argv + argc), &compiled, &names, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  const std::string out = argv[2];
  {
    std::ofstream file(out + ".tmp");
    file << keys::emitKeyTables(compiled, names);
    if (!file) {
      std::cerr << out << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename((out + ".tmp").c_str(), out.c_str()) != 0) {
    std::cerr << out << ": cannot be written\n";
    return 1;
  }
  return 0;
}
