/*
 * Turns a row of the program table into a run of text pointers and has the driver compile and link
 * them as one fragment program. The slot table is read-only once filled, so threads can build at
 * the same time.
 */
#include "player/programs.h"

#include <cstdio>
#include <vector>

#include "platform/gl_api.h"
#include "shaders/string_table.h"

namespace player {
namespace {

using namespace platform;

// Wraps the array so that the initializer below can return it by value.
struct SlotTexts {
  const char* texts[kFragmentSlotCount];
};

// The text of every fragment slot, so a program's texts are a run of it.
// Filled once, safely for the worker threads that build programs.
const char* const* slotTexts() {
  static const SlotTexts table = [] {
    SlotTexts t{};
    for (int i = 0; i < kFragmentSlotCount; ++i) t.texts[i] = shaders::kStringTable[kFragmentSlots[i]];
    return t;
  }();
  return table.texts;
}

}  // namespace

std::string programSource(int program) {
  const ProgramRecord& row = kProgramTable[program];
  std::string source;
  // Program 13 is {3, 70}: slots 70 to 72 give strings 0, 16 and 27, joined with nothing between
  // them.
  for (int i = 0; i < row.fragmentCount; ++i) source += slotTexts()[row.firstSlot + i];
  return source;
}

unsigned buildProgramFromTexts(const char* const* texts, int count, const char* label, bool* linked) {
  GLuint handle = gl.CreateShaderProgramv(GL_FRAGMENT_SHADER, count, texts);
  GLint status = 0;
  // A zero handle skips the query and leaves status 0, so it is reported as a failure without a
  // driver log.
  if (handle) gl.GetProgramiv(handle, GL_LINK_STATUS, &status);
  if (linked) *linked = status != 0;
  if (!status) {
    std::string log;
    GLint length = 0;
    if (handle) gl.GetProgramiv(handle, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null, so 1 means an empty log, and the null is cut off
    // after reading.
    if (length > 1) {
      log.resize(length);
      gl.GetProgramInfoLog(handle, length, nullptr, log.data());
      log.resize(length - 1);
    }
    std::fprintf(stderr, "demo: %s failed to build:\n%s\n", label, log.empty() ? "(no driver log)" : log.c_str());
  }
  return handle;
}

unsigned compileProgram(int program, bool* linked) {
  const ProgramRecord& row = kProgramTable[program];
  const std::string label = "program " + std::to_string(program);
  return buildProgramFromTexts(slotTexts() + row.firstSlot, row.fragmentCount, label.c_str(), linked);
}

bool buildProgram(PlayerState& state, int program) {
  bool linked = false;
  state.programs[program] = compileProgram(program, &linked);
  return linked;
}

}  // namespace player
