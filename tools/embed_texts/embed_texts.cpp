// Build-time tool: reads the string-table manifest (shaders/string_table.txt)
// and writes a C++ source holding the 106 entries in index order, each GLSL
// text embedded byte for byte. Any fault in the manifest or a text stops the
// build with file:line.
//
// usage: embed_texts MANIFEST SHADER_DIR OUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/embed_texts/string_table_source.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: embed_texts MANIFEST SHADER_DIR OUT.cpp\n";
    return 2;
  }
  const std::string outPath = argv[3];
  std::vector<texts::StringTableEntry> entries;
  std::string error;
  if (!texts::readStringTable(argv[1], argv[2], &entries, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  const std::string text = texts::emitStringTable(entries);

  // Write only when changed so dependants are not rebuilt needlessly.
  {
    std::ifstream in(outPath, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (in && old.str() == text) return 0;
  }
  const std::string tmp = outPath + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary);
    o << text;
    if (!o) {
      std::cerr << tmp << ": error: cannot write\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), outPath.c_str()) != 0) {
    std::cerr << outPath << ": error: cannot replace\n";
    return 1;
  }
  return 0;
}
