// Parser of patch sources into a list of node declarations (no placement).
//
//   # comment
//   global root @root = Multiply(master, 0.5)
//   global mgr0 = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8
//   voice tone @200 = VoiceOutput(osc, env, (0.25, 0.5))
//
// Scope `global` or `voice`; position `@root`, `@wakeA`, `@mixerA` or a word
// number; inputs are node names, numbers (mono constants) or (left, right)
// pairs; fields after the parentheses name parts of the parameter words, with
// `flags=N` / `word2=N` for raw bits. A statement may span lines while a
// parenthesis is open. `constants @N` fixes the first constant word (node
// records then fill words 0..N-1, unused words staying zero).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/patch_asm/patch_assembler.h"

namespace patch_asm {

enum class PositionKind { kFree, kWord, kRoot, kWake, kMixer };

struct InputRef {
  std::string name;  // empty = literal
  float left = 0, right = 0;
  bool stereo = false;
};

struct NodeDecl {
  int line = 0;
  bool global = false;
  std::string name;
  int type = -1;
  PositionKind position = PositionKind::kFree;
  uint32_t positionValue = 0;  // word, or instrument for wake/mixer
  std::vector<InputRef> inputs;
  uint16_t params[2] = {0, 0};
};

std::vector<NodeDecl> parsePatch(std::string_view source, std::vector<AsmError>& errors);
// As above; *constBase receives N of a `constants @N` line, 0 without one.
std::vector<NodeDecl> parsePatch(std::string_view source, std::vector<AsmError>& errors, uint32_t* constBase);

}  // namespace patch_asm
