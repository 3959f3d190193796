// The song render thread: renders the whole song, block by block, into the
// song buffer under the render numeric mode. The main thread may read the
// buffer frames below renderedFrames() and nothing else of the synthesizer.
#pragma once

#include <cstdint>

#include "synth/song.h"

namespace synth {

// Interleaved left/right floats: kSongBufferFrames frames, zero until rendered.
float* songBuffer();
// Frames written so far (acquire): the buffer below it is final.
int64_t renderedFrames();
// True once the render thread has finished the song.
bool renderFinished();

// The render loop over an initialized engine (synthInit done) and its decoded
// song: blocks of samplesPerTick frames, sequencer first, root pulled once per
// frame, freeStack drained after every frame. Runs on the calling thread.
void renderSong(const SongBlock& song, float* buffer);

// Starts a detached thread running renderSong on the song into songBuffer().
// The song must stay alive (and untouched) while the thread runs.
void startRenderThread(const SongBlock& song);

}  // namespace synth
