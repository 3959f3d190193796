#include "player/song_feed.h"

#include "player/audio_clock.h"
#include "synth/synth_start.h"

namespace player {

SongFeed startSong(int64_t* renderStartNs) {
  *renderStartNs = steadyNowNs();
  synth::startSynth();
  // No song buffer until the render thread lands: the show runs on the wall clock.
  return SongFeed{};
}

}  // namespace player
