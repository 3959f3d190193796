// The string table: 106 entries in index order, each a GLSL text or a uniform
// name. Texts are the files under shaders/, embedded at build time from
// shaders/string_table.txt; program sources are concatenations of them.
#pragma once

namespace shaders {

inline constexpr int kStringTableSize = 106;

extern const char* const kStringTable[kStringTableSize];
// Where each entry comes from: the shader file path, or the uniform name.
extern const char* const kStringTableSource[kStringTableSize];
extern const bool kStringTableIsText[kStringTableSize];

}  // namespace shaders
