// The per-instrument event frames behind nextEventAfter: one pass over the
// song's tracks, then a sort per instrument.
#include "synth/event_horizon.h"

#include <algorithm>
#include <vector>

#include "synth/node_catalog.h"
#include "synth/song.h"

namespace synth {

namespace {

std::vector<uint32_t> eventFrames[kInstrumentCount];
size_t cursors[kInstrumentCount];

}  // namespace

void planEventHorizon(const SongBlock& song) {
  const uint32_t samplesPerTick = static_cast<uint32_t>(song.header().samplesPerTick);
  for (int a = 0; a < kInstrumentCount; ++a) {
    eventFrames[a].clear();
    cursors[a] = 0;
  }
  for (TrackEvents track = trackAt(song.stream()); track.header != kEndWord; track = trackAt(track.next())) {
    std::vector<uint32_t>& frames = eventFrames[trackInstrument(track.header)];
    for (int k = 0; k < track.count(); ++k) frames.push_back(track.tick(k) * samplesPerTick);
  }
  // The song's end closes every run, as an event of every instrument would.
  for (auto& frames : eventFrames) {
    frames.push_back(static_cast<uint32_t>(song.header().totalSamples));
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  }
}

uint32_t nextEventAfter(uint32_t instrumentMask, uint32_t frame) {
  uint32_t next = UINT32_MAX;
  for (int a = 0; a < kInstrumentCount; ++a) {
    if ((instrumentMask >> a & 1) == 0) continue;
    const std::vector<uint32_t>& frames = eventFrames[a];
    size_t& c = cursors[a];
    while (c < frames.size() && frames[c] <= frame) ++c;
    if (c < frames.size()) next = std::min(next, frames[c]);
  }
  return next;
}

}  // namespace synth
