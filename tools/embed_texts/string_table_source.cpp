// Manifest parsing, text checks and the generated source of the string table.
#include "tools/embed_texts/string_table_source.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace texts {

namespace {

bool readFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

bool fail(const std::string& where, const std::string& what, std::string* error) {
  *error = where + ": error: " + what;
  return false;
}

// Writes s as a sequence of C string literals, one per source line, with
// every byte that is not plain printable ASCII escaped in octal.
void writeLiteral(std::ostream& out, const std::string& s) {
  if (s.empty()) {
    out << "\"\"";
    return;
  }
  out << "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n') {
      out << "\\n\"";
      if (i + 1 < s.size()) out << "\n    \"";
      continue;
    }
    if (c == '\\' || c == '"') {
      out << '\\' << c;
    } else if (c == '?') {
      out << "\\?";  // never form a trigraph
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out << buf;
    } else {
      out << c;
    }
  }
  if (s.back() != '\n') out << "\"";
}

}  // namespace

bool readManifest(const std::string& manifest, std::vector<StringTableEntry>* entries, std::string* error) {
  std::ifstream in(manifest);
  if (!in) return fail(manifest, "cannot open", error);

  std::vector<StringTableEntry> read(kEntryCount);
  std::vector<bool> present(kEntryCount, false);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string where = manifest + ":" + std::to_string(lineNo);
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string indexText, kind, value, extra;
    if (!(ls >> indexText)) continue;
    if (!(ls >> kind >> value)) return fail(where, "expected: INDEX text|name VALUE", error);
    if (ls >> extra) return fail(where, "unexpected '" + extra + "' after the value", error);
    int index = -1;
    try {
      size_t used = 0;
      index = std::stoi(indexText, &used);
      if (used != indexText.size()) index = -1;
    } catch (...) {
      index = -1;
    }
    if (index < 0 || index >= kEntryCount)
      return fail(where, "index '" + indexText + "' is not in 0.." + std::to_string(kEntryCount - 1), error);
    StringTableEntry& e = read[index];
    if (present[index])
      return fail(where, "index " + std::to_string(index) + " already given on line " + std::to_string(e.line), error);
    if (kind != "text" && kind != "name")
      return fail(where, "kind must be 'text' or 'name', not '" + kind + "'", error);
    present[index] = true;
    e.isText = kind == "text";
    e.value = value;
    e.line = lineNo;
    if (!e.isText) {
      for (char c : value)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
          return fail(where, "uniform name '" + value + "' is not a GLSL identifier", error);
      e.content = value;
    }
  }
  for (int i = 0; i < kEntryCount; ++i)
    if (!present[i]) return fail(manifest, "entry " + std::to_string(i) + " is missing", error);
  for (int i = 0; i < kEntryCount; ++i)
    for (int j = 0; j < i; ++j)
      if (constantName(read[i]) == constantName(read[j]))
        return fail(manifest + ":" + std::to_string(read[i].line),
                    "its constant " + constantName(read[i]) + " is also line " + std::to_string(read[j].line) + "'s",
                    error);
  *entries = std::move(read);
  return true;
}

bool readStringTable(const std::string& manifest, const std::string& shaderDir, std::vector<StringTableEntry>* entries,
                     std::string* error) {
  if (!readManifest(manifest, entries, error)) return false;
  for (StringTableEntry& e : *entries) {
    if (!e.isText) continue;
    const std::string where = manifest + ":" + std::to_string(e.line);
    const std::string path = shaderDir + "/" + e.value;
    if (!readFile(path, &e.content)) return fail(where, "cannot read " + path, error);
    if (e.content.empty() || e.content.back() != '\n')
      return fail(path, "a text must end with a line break (texts are concatenated with nothing between them)", error);
    if (e.content.find('\0') != std::string::npos) return fail(path, "a text must not contain a NUL byte", error);
  }
  return true;
}

std::string constantName(const StringTableEntry& e) {
  std::string name = e.isText ? "kText" : "kUniform";
  std::string stem = e.value;
  if (e.isText) {
    stem = stem.substr(stem.rfind('/') + 1);
    stem = stem.substr(0, stem.find('.'));
  } else if (stem.size() > 1 && stem[0] == 'u' && std::isupper(static_cast<unsigned char>(stem[1]))) {
    stem = stem.substr(1);
  }
  bool upper = true;
  for (char c : stem) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

std::string emitStringTableNames(const std::vector<StringTableEntry>& entries) {
  std::ostringstream out;
  out << "// Generated by tools/embed_texts from shaders/string_table.txt; do not edit.\n";
  out << "// The string table's entries by name: kText<file stem> for a text,\n";
  out << "// kUniform<name without its u> for a uniform name.\n";
  out << "#pragma once\n\nnamespace shaders {\n\n";
  for (size_t i = 0; i < entries.size(); ++i)
    out << "inline constexpr int " << constantName(entries[i]) << " = " << i << ";  // " << entries[i].value << "\n";
  out << "\n}  // namespace shaders\n";
  return out.str();
}

std::string emitStringTable(const std::vector<StringTableEntry>& entries) {
  std::ostringstream out;
  out << "// Generated by tools/embed_texts from shaders/string_table.txt; do not edit.\n";
  out << "#include \"shaders/string_table.h\"\n\nnamespace shaders {\n\n";
  out << "const char* const kStringTable[kStringTableSize] = {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    out << "  // " << i << ": " << entries[i].value << "\n  ";
    writeLiteral(out, entries[i].content);
    out << ",\n";
  }
  out << "};\n\n";
  out << "const char* const kStringTableSource[kStringTableSize] = {\n";
  for (const StringTableEntry& e : entries) out << "  \"" << (e.isText ? "shaders/" : "") << e.value << "\",\n";
  out << "};\n\n";
  out << "const bool kStringTableIsText[kStringTableSize] = {\n";
  for (const StringTableEntry& e : entries) out << "  " << (e.isText ? "true" : "false") << ",\n";
  out << "};\n\n}  // namespace shaders\n";
  return out.str();
}

}  // namespace texts
