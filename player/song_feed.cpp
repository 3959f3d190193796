#include "player/song_feed.h"

#include <cstdio>

#include "platform/display.h"
#include "platform/program_name.h"
#include "player/audio_clock.h"
#include "synth/render_thread.h"
#include "synth/synth_start.h"

namespace player {

SongFeed startSong(const synth::SongBlock* song, int64_t* renderStartNs) {
  *renderStartNs = steadyNowNs();
  // A --song failing its check exits with 2; the built-in song (checked at build time too) with 1.
  if (const std::string problem = synth::startSynth(song ? *song : synth::builtinSong()); !problem.empty()) {
    std::fprintf(stderr, "%s: synthesizer: %s\n", platform::programName(), problem.c_str());
    platform::exitProcess(song ? 2 : 1);
  }
  const synth::SongHeader& header = synth::activeSongHeader();
  SongFeed feed;
  feed.frames = synth::songBuffer();
  feed.totalFrames = static_cast<uint32_t>(header.totalSamples);
  feed.rendered = &synth::renderedFrames;
  feed.tempo = header.bpm;
  return feed;
}

}  // namespace player
