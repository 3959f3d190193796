// Build-time tool: compiles the key sources (one file per section) into the
// player's track records and key table. Any fault stops the build with
// FILE:LINE.
//
// usage: key_compiler STRING_TABLE_MANIFEST OUT.cpp SECTION_FILE...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/key_compiler/key_compiler.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: key_compiler STRING_TABLE_MANIFEST OUT.cpp SECTION_FILE...\n";
    return 2;
  }
  std::string error;
  std::vector<std::string> names;
  if (!keys::readStringNames(argv[1], &names, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::vector<keys::SectionSource> sections(argc - 3);
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i]);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || !keys::parseKeySource(argv[i], text.str(), &sections[i - 3], &error)) {
      std::cerr << (in ? error : std::string(argv[i]) + ": cannot be read") << "\n";
      return 1;
    }
  }
  keys::CompiledKeys compiled;
  if (!keys::compileKeys(sections, names, &compiled, &error)) {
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
