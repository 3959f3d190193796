// A score compiled at run time (--song) with the same rules as the
// build-time compiler (the built-in block is synth::builtinSong()). The
// caller reads the file; this compiles its text.
#pragma once

#include <string>

#include "synth/song.h"

namespace synth {

// Compiles score text against the built-in patch's key ranges. On failure
// returns false with one "NAME:LINE: message" line per error (at most 20,
// then a line with the count of the rest) in *errors.
bool compileSongSource(const std::string& name, const std::string& text, SongBlock* song, std::string* errors);

}  // namespace synth
