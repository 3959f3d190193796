// Patch assembler: turns a readable patch source (named nodes, types by name,
// inputs by name or literal, flag words as named fields) into the engine's
// word array, placing fixed-position nodes and pooling constants. Refuses,
// with the source line, everything the engine would otherwise trust blindly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "synth/node_catalog.h"

namespace patch_asm {

struct AsmError {
  int line;
  std::string message;
};

struct PatchSummary {
  int nodesByType[synth::kNodeTypeCount] = {};
  int globalNodes = 0;
  int perVoiceNodes = 0;
  int monoConstants = 0;
  int stereoConstants = 0;
  uint32_t nodeWords = 0;     // words 0 .. constBase - 1
  uint32_t paddingWords = 0;  // words below constBase that belong to no node
  uint32_t totalWords = 0;
};

struct AssembledPatch {
  std::vector<uint16_t> words;
  uint32_t constBase = 0;
  uint32_t stereoBase = 0;
  PatchSummary summary;
  std::vector<AsmError> errors;  // empty = success
  // Word index of each named node (for tests and tools), in source order.
  std::vector<std::pair<std::string, uint32_t>> nodeWords;
};

AssembledPatch assemblePatch(std::string_view source);

// "file:line: message" lines, one per error.
std::string formatErrors(std::string_view fileName, const std::vector<AsmError>& errors);
// One screen: words used, globals vs per-voice, constants, nodes by type.
std::string formatSummary(const PatchSummary& summary);

}  // namespace patch_asm
