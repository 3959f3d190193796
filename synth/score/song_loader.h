// A score file compiled at run time (--song) with the same rules as the
// build-time compiler (the built-in block is synth::builtinSong()).
#pragma once

#include <string>

#include "synth/song.h"

namespace synth {

// Compiles a score file against the built-in patch's key ranges. On failure
// returns false with file:line messages (or the read error) in *errors.
bool loadSongSource(const std::string& path, SongBlock* song, std::string* errors);

}  // namespace synth
