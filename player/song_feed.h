// Starts the synthesizer (its initialisation on this thread, then the render
// thread) and describes the song buffer it fills, for the audio output.
#pragma once

#include "player/audio_output.h"
#include "synth/song.h"

namespace player {

// The first step of start-up: the built-in song, or `song` when given
// (already checked by the command line). `renderStartNs` receives the steady
// time at which rendering began, for measuring the render speed.
SongFeed startSong(const synth::SongBlock* song, int64_t* renderStartNs);

}  // namespace player
