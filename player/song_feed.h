// Starts the synthesizer (its initialisation on this thread, then the render
// thread) and describes the song buffer it fills, for the audio output.
#pragma once

#include "player/audio_output.h"

namespace player {

// The first step of start-up. `renderStartNs` receives the steady time at
// which rendering began, for measuring the render speed.
SongFeed startSong(int64_t* renderStartNs);

}  // namespace player
