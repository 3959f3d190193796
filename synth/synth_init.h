// Start-up of the synthesizer on the main thread, before any render thread:
// constants, type tables, checks, song decoding, constant nodes, global graph.
#pragma once

#include <string>

#include "synth/patch_graph.h"

namespace synth {

struct SongBlock;

// Runs the whole start-up for a patch and (optionally, null for graph-only
// use) a song block, which is checked and then decoded in place. Returns an
// empty string on success; otherwise a message, and nothing was built.
std::string synthInit(const PatchGraph& patch, SongBlock* song);

// Frees every node, table and buffer and clears the engine state, so that a
// later synthInit starts from scratch (tests, the WAV export).
void synthShutdown();

}  // namespace synth
