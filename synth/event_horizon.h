// When the score next touches each instrument: the frames of its note and
// controller events, read once from the decoded song before a render. A voice
// manager's run of control periods on a worker (voice_manager.cpp) ends
// before the next event of an instrument its voices depend on. Render thread.
#pragma once

#include <cstdint>

namespace synth {

struct SongBlock;

// Lists every event frame per instrument; the render's queries start over.
void planEventHorizon(const SongBlock& song);
// The first event frame after `frame` among the instruments in the mask (bit
// a = instrument a), or UINT32_MAX when none follows. `frame` must not go
// back between calls after a plan: each instrument keeps a cursor.
uint32_t nextEventAfter(uint32_t instrumentMask, uint32_t frame);

}  // namespace synth
