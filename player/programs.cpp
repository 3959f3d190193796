/*
 * Turns fragment texts into linked GL programs. A row of kProgramTable names a run of slots, and
 * the slots name string-table entries; programTextsFrom() resolves that run to text pointers,
 * which programSource() joins and compileProgram() passes to buildProgramFromTexts() for the
 * driver and the failure log.
 */
#include "player/programs.h"

#include <cstdio>
#include <vector>

#include "platform/gl_api.h"
#include "platform/program_name.h"

namespace player {
namespace {

using namespace platform;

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

// Program p's texts taken from `stringTable`: the embedded table's slots as
// they are, any other table's gathered into `storage`.
const char* const* programTextsFrom(int program, const char* const* stringTable, std::vector<const char*>* storage) {
  const ProgramRecord& row = kProgramTable[program];
  // The embedded table is recognised by its address. Its slot texts already lie in a row, so
  // program 1 is just slotTexts() + 4. For another table the result points into storage, which
  // must outlive its use.
  if (stringTable == shaders::kStringTable) return slotTexts() + row.firstSlot;
  for (int entry : programTexts(program)) storage->push_back(stringTable[entry]);
  return storage->data();
}

}  // namespace

std::vector<int> programTexts(int program) {
  const ProgramRecord& row = kProgramTable[program];
  // Row {4, 4} of program 1 copies slots 4 to 7, giving entries 0, 1, 2 and 4.
  return std::vector<int>(kFragmentSlots + row.firstSlot, kFragmentSlots + row.firstSlot + row.fragmentCount);
}

std::string programSource(int program, const char* const* stringTable) {
  std::vector<const char*> storage;
  const char* const* texts = programTextsFrom(program, stringTable, &storage);
  std::string source;
  for (int i = 0; i < kProgramTable[program].fragmentCount; ++i) source += texts[i];
  return source;
}

unsigned buildProgramFromTexts(const char* const* texts, int count, const char* label, bool* linked, std::string* log) {
  GLuint handle = gl.CreateShaderProgramv(GL_FRAGMENT_SHADER, count, texts);
  GLint status = 0;
  // A zero handle leaves status at 0, so it counts as a failure with an empty log.
  if (handle) gl.GetProgramiv(handle, GL_LINK_STATUS, &status);
  if (linked) *linked = status != 0;
  if (!status) {
    std::string text;
    GLint length = 0;
    if (handle) gl.GetProgramiv(handle, GL_INFO_LOG_LENGTH, &length);
    // The length includes the terminating zero, so 1 means no text, and the last character is cut
    // off after reading.
    if (length > 1) {
      text.resize(length);
      gl.GetProgramInfoLog(handle, length, nullptr, text.data());
      text.resize(length - 1);
    }
    if (log)
      *log = text;
    else
      std::fprintf(stderr, "%s: %s failed to build:\n%s\n", platform::programName(), label,
                   text.empty() ? "(no driver log)" : text.c_str());
  }
  return handle;
}

unsigned compileProgram(int program, bool* linked, const char* const* stringTable, std::string* log) {
  const std::string label = "program " + std::to_string(program);
  std::vector<const char*> storage;
  return buildProgramFromTexts(programTextsFrom(program, stringTable, &storage), kProgramTable[program].fragmentCount,
                               label.c_str(), linked, log);
}

bool buildProgram(PlayerState& state, int program) {
  bool linked = false;
  state.programs[program] = compileProgram(program, &linked);
  return linked;
}

}  // namespace player
