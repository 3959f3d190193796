// Expected statistics of a song: a small table (see song_expectations.cpp)
// that the build-time compiler holds a score to, naming the first difference.
#pragma once

#include <string>
#include <string_view>

#include "synth/score/song_compiler.h"

namespace song_compiler {

// Empty when the table's every row matches the statistics; otherwise the first
// difference (or a table syntax error) as one line, with the table's line number.
std::string checkExpectations(std::string_view table, const SongStats& stats);

}  // namespace song_compiler
