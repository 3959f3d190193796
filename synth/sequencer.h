// The sequencer: once per block of samplesPerTick frames it visits every track
// of the decoded song in stream order and delivers the events that are due.
// Note events wake their instrument and queue at its voice managers; controller
// events set controllerValues (112..127 also act as note gates). Render thread.
#pragma once

#include <cstdint>

namespace synth {

struct SongBlock;

// Binds the decoded song and resets every cursor, progress and memory to start.
void resetSequencer(const SongBlock& song);
// Reads the track at the cursor, delivers its due events, advances; false at the end word.
bool sequencerStep(uint32_t blockStart, int& trackIndex);
// Delivers every due event of the block starting at frame blockStart.
void runSequencerBlock(uint32_t blockStart);
void deliverNoteEvent(int instrument, int note, int value, bool isNoteOn);

}  // namespace synth
