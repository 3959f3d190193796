// Start-up of the synthesizer, called first by the player's start-up: builds
// the engine on the main thread, then starts the render thread.
#pragma once

#include <string>

#include "synth/song.h"

namespace synth {

// The built-in patch with the given song (builtinSong() or --song). Returns
// an error message, or an empty string once the render thread runs. The song
// is kept alive inside the synthesizer.
std::string startSynth(SongBlock song);

// The song being rendered (valid after a successful start).
const SongHeader& activeSongHeader();

}  // namespace synth
