// Program assembly: every program is its fragment texts concatenated in slot
// order, built as one separable fragment program. The texts come from a
// string table: the embedded one, or one read from the sources at run time.
#pragma once

#include <string>
#include <vector>

#include "player/player_state.h"
#include "shaders/string_table.h"

namespace player {

// The string-table entries program p is made of, in slot order.
std::vector<int> programTexts(int program);

// The source text of program p exactly as it is handed to the driver, made
// from `stringTable` (kStringTableSize entries).
std::string programSource(int program, const char* const* stringTable = shaders::kStringTable);

// Compiles and links program p from its fragment slots and returns its
// handle (any thread with a current context); says on stderr when it fails,
// or with `log` puts the driver's log there instead.
unsigned compileProgram(int program, bool* linked, const char* const* stringTable = shaders::kStringTable,
                        std::string* log = nullptr);

// Builds program p from its fragment slots. A program that fails to compile
// or link is still stored and used, but its driver log is printed once to
// stderr with the program number. Returns whether it linked.
bool buildProgram(PlayerState& state, int program);

// Builds a program from any list of texts (the loading screen, tests).
// With `log`, a failure's driver log goes there instead of to stderr.
unsigned buildProgramFromTexts(const char* const* texts, int count, const char* label, bool* linked,
                               std::string* log = nullptr);

}  // namespace player
