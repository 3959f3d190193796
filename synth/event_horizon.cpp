// The per-instrument event frames behind nextEventAfter: one pass over the
// song's tracks, then a sort per instrument.
#include "synth/event_horizon.h"

#include <algorithm>
#include <vector>

#include "synth/little_endian.h"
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
  for (const uint8_t* track = song.stream();;) {
    const uint32_t header = readU32(track);
    if (header == kEndWord) break;
    const int n = trackEvents(header);
    const uint8_t* ticks = track + 4;
    std::vector<uint32_t>& frames = eventFrames[trackInstrument(header)];
    for (int k = 0; k < n; ++k) {
      const uint32_t tick = ticks[k] | (ticks[n + k] << 8) | (ticks[2 * n + k] << 16);
      frames.push_back(tick * samplesPerTick);
    }
    track += trackBytes(header);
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
