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

// Live score edits, main thread: checks `song` against the built-in patch,
// then stops the render thread, builds the engine again for the song and
// renders it from its beginning into `buffer` (kSongBufferFrames frames).
// Returns an error message (the old render untouched) or an empty string.
std::string restartSynth(SongBlock song, float* buffer);

// The song being rendered (valid after a successful start).
const SongHeader& activeSongHeader();

}  // namespace synth
