// Program assembly: every program is its fragment texts concatenated in slot
// order, built as one separable fragment program.
#pragma once

#include <string>

#include "player/player_state.h"

namespace player {

// The source text of program p exactly as it is handed to the driver.
std::string programSource(int program);

// Compiles and links program p from its fragment slots and returns its
// handle (any thread with a current context); says on stderr when it fails.
unsigned compileProgram(int program, bool* linked);

// Builds program p from its fragment slots. A program that fails to compile
// or link is still stored and used, but its driver log is printed once to
// stderr with the program number. Returns whether it linked.
bool buildProgram(PlayerState& state, int program);

// Builds a program from any list of texts (the loading screen, tests).
unsigned buildProgramFromTexts(const char* const* texts, int count, const char* label, bool* linked);

}  // namespace player
