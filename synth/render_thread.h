// The song render thread: renders the whole song, block by block, into the
// song buffer under the render numeric mode. The main thread may read the
// buffer frames below renderedFrames() and nothing else of the synthesizer.
#pragma once

#include <cstdint>
#include <functional>

#include "synth/song.h"

namespace synth {

// Interleaved left/right floats: kSongBufferFrames frames, zero until rendered.
float* songBuffer();
// Frames written so far (acquire): the buffer below it is final.
int64_t renderedFrames();
// True once the render thread has finished the song.
bool renderFinished();

// One frame of the render loop: pulls the root once, stores its output as two
// floats at out (under the render mode: truncated toward zero, tiny values
// flushed), advances sampleTick and releases the nodes of voices that ended.
void renderFrame(float* out);
// One block: the sequencer delivers the events due at blockStart (a frame
// count), then `frames` frames are rendered into out.
void renderBlock(uint32_t blockStart, int32_t frames, float* out);

// Called after each block with the frames rendered so far; it may look at the
// engine (tests, benches) but must not change it.
using BlockHook = std::function<void(int64_t framesDone)>;

// The render loop over an initialized engine (synthInit done) and its decoded
// song: blocks of samplesPerTick frames (buffer holds whole blocks), under the
// render numeric mode. Runs on the calling thread.
void renderSong(const SongBlock& song, float* buffer, const BlockHook& afterBlock = {});

// Starts a detached thread running renderSong on the song into `buffer`
// (kSongBufferFrames frames; songBuffer() by default). The song must stay
// alive (and untouched) while the thread runs.
void startRenderThread(const SongBlock& song, float* buffer = nullptr);

// Live score edits, main thread: asks the render thread to stop after its
// block and waits until it has. renderedFrames() then holds what it finished.
// Returns at once when no render thread runs.
void stopRenderThread();

}  // namespace synth
