// startSynth: synthInit on the calling thread, then the render thread.
#include "synth/synth_start.h"

#include <cstdio>
#include <cstdlib>

#include "synth/builtin_patch.h"
#include "synth/render_thread.h"
#include "synth/synth_init.h"

namespace synth {

namespace {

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

void startSynth() {
  if (std::string problem = startSynth(builtinSong()); !problem.empty()) {
    std::fprintf(stderr, "demo: synthesizer: %s\n", problem.c_str());
    std::exit(1);
  }
}

const SongHeader& activeSongHeader() { return runningHeader; }

}  // namespace synth
