// Live score edits: the saved score compiled as --song compiles it, rendered
// from its beginning into the song buffer not being played while the old song
// keeps playing what it has rendered, and switched to at the same position
// (a short crossfade) once its render has passed the played position. A
// score with an error prints FILE:LINE and keeps the old song. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace live {

// Compiles the score at `path` (messages name it as `name`; a file over
// `maxBytes` is refused) and starts its render. Returns false, printing the
// errors, on a fault. `savedNs`: when it was saved (wall clock), for the
// latency the switch reports.
bool reloadSong(const std::string& path, const std::string& name, size_t maxBytes, int64_t savedNs);

// Between two frames: switches the sound to the new song once its render is
// far enough ahead. *tempo becomes the new song's tempo.
void switchSongWhenRendered(float* tempo);

// True while a new song renders and the old one plays.
bool songRendering();

}  // namespace live
