// Live shader edits: the string table read again from the source tree, the
// programs whose assembled source changed built on a worker thread with its
// own shared context, and swapped in between two frames. A program that
// fails keeps its last good build; its errors are printed mapped to the
// text files' own lines. Main thread, except the worker's builds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/player_state.h"

namespace live {

// A driver log line of a program made of `texts` (their contents, in slot
// order, each ending with a line break) mapped from the assembled source's
// line to its file: "0:LINE(COL): error: ..." becomes "FILE:LOCAL: error: ...",
// with FILE from `files`. A line that names no source line comes back as it is.
std::string mapLogLine(const std::string& logLine, const std::vector<std::string>& texts,
                       const std::vector<std::string>& files);

// Reads the string table under `root` and starts building the programs it
// changes; prints the table's error instead when it has one. `savedNs`: when
// the files were saved (wall clock), handed back with the builds.
void reloadShaders(const std::string& root, int64_t savedNs);

// Between two frames: swaps in the programs built since the last call, prints
// the errors of those that failed and draws the changed sheets again, with
// the sheets that read them.
// Returns the save time of the edit swapped in, or 0 when none was.
int64_t takeShaderBuilds(player::PlayerState& state);

// True while a program last built from the sources is failing, or the table
// did not read.
bool shadersFailing();

// True while a build is running or waiting.
bool shadersBuilding();

}  // namespace live
