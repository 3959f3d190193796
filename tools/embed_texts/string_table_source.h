// The string table read from its sources: the manifest (shaders/string_table.txt)
// and the GLSL text files it names, checked as the build checks them. The
// build-time embedder and the program's live reload both read it here.
#pragma once

#include <string>
#include <vector>

namespace texts {

inline constexpr int kEntryCount = 106;

struct StringTableEntry {
  bool isText = false;
  std::string value;    // file path under the shader folder (text) or uniform name (name)
  std::string content;  // the text itself, or the uniform name
  int line = 0;         // manifest line
};

// Reads the manifest alone: every entry's kind, value and line, the content
// of names only (texts stay empty). On the first fault returns false with
// "FILE[:LINE]: error: message" in *error; also when two entries would get
// the same constant name.
bool readManifest(const std::string& manifest, std::vector<StringTableEntry>* entries, std::string* error);

// Reads the manifest and every text it names from `shaderDir`, with the same
// error form.
bool readStringTable(const std::string& manifest, const std::string& shaderDir, std::vector<StringTableEntry>* entries,
                     std::string* error);

// The generated C++ source holding the entries as the player's string table.
std::string emitStringTable(const std::vector<StringTableEntry>& entries);

// An entry's generated constant: kText + the file stem in PascalCase
// (common/sdf_library.glsl: kTextSdfLibrary), kUniform + the uniform name
// without its leading u (uBloom: kUniformBloom).
std::string constantName(const StringTableEntry& e);

// The generated header naming every entry (shaders/string_table_names.h).
std::string emitStringTableNames(const std::vector<StringTableEntry>& entries);

}  // namespace texts
