// startSynth: synthInit on the calling thread, then the render thread.
#include "synth/synth_start.h"

#include "synth/builtin_patch.h"
#include "synth/render_thread.h"
#include "synth/song.h"
#include "synth/synth_init.h"

namespace synth {

namespace {

// Static storage keeps the song alive after the call that passed it in; synthInit decodes it in
// place.
SongBlock runningSong;
SongHeader runningHeader;

}  // namespace

std::string startSynth(SongBlock song) {
  runningSong = std::move(song);
  if (std::string problem = synthInit(kBuiltinPatch, &runningSong); !problem.empty()) return problem;
  runningHeader = runningSong.header();
  startRenderThread(runningSong);
  return {};
}

std::string restartSynth(SongBlock song, float* buffer) {
  // Runs before the thread is stopped, so a song rejected here leaves the current render going.
  if (std::string problem = checkSong(song, kBuiltinPatch); !problem.empty()) return "song: " + problem;
  // Must come first: synthInit frees the nodes and tables that rendering uses.
  stopRenderThread();
  runningSong = std::move(song);
  if (std::string problem = synthInit(kBuiltinPatch, &runningSong); !problem.empty()) return problem;
  runningHeader = runningSong.header();
  startRenderThread(runningSong, buffer);
  return {};
}

// Set only after synthInit succeeds, so a failed call leaves the previous header.
const SongHeader& activeSongHeader() { return runningHeader; }

}  // namespace synth
