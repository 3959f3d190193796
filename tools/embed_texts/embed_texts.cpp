// Build-time tool: reads the string-table manifest (shaders/string_table.txt)
// and writes a C++ source holding the 106 entries in index order, each GLSL
// text embedded byte for byte, and a header naming every entry. Any fault in the manifest or a text stops the
// build with file:line.
//
// usage: embed_texts MANIFEST SHADER_DIR OUT.cpp OUT_NAMES.h
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/embed_texts/string_table_source.h"

namespace {

// Writes `text` to `path` only when it changed, so dependants are not rebuilt needlessly.
bool writeIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (in && old.str() == text) return true;
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary);
    o << text;
    if (!o) {
      std::cerr << tmp << ": error: cannot write\n";
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::cerr << path << ": error: cannot replace\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: embed_texts MANIFEST SHADER_DIR OUT.cpp OUT_NAMES.h\n";
    return 2;
  }
  std::vector<texts::StringTableEntry> entries;
  std::string error;
  if (!texts::readStringTable(argv[1], argv[2], &entries, &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return writeIfChanged(argv[3], texts::emitStringTable(entries)) &&
                 writeIfChanged(argv[4], texts::emitStringTableNames(entries))
             ? 0
             : 1;
}
