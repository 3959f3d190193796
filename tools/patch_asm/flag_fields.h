// Named fields of the parameter words of each node type, as written in patch
// sources (e.g. `shape=3 unison=2 pitch`). Word 0 is the flag word.
#pragma once

#include <cstdint>

namespace patch_asm {

struct FlagField {
  int type;
  const char* name;
  int word;   // 0 or 1
  int shift;  // lowest bit
  int width;  // 1 = a flag written bare; more = `name=value`
};

extern const FlagField kFlagFields[];
extern const int kFlagFieldCount;

// Field of a type by name, or null.
const FlagField* findFlagField(int type, const char* name, int length);

}  // namespace patch_asm
