// --live: a source tree of this project watched while the window plays. A
// saved shader text, key source or score is compiled as the build compiles
// it and takes effect between two frames; an error prints FILE:LINE and the
// last good version stays in use, with the window title marked. Main thread.
#pragma once

#include <cstddef>
#include <string>

#include "player/player_state.h"

namespace live {

struct LiveOptions {
  std::string root;      // the source tree
  std::string songPath;  // the score played: --song FILE, else ROOT/data/song/builtin.song
  std::string songName;  // how messages name it
  size_t maxScoreBytes = 0;
};

// Before the presentation starts: checks that `root` holds the sources and
// starts watching them. Returns false with one line in *error.
bool startLive(const LiveOptions& options, std::string* error);

// The frame loop's hook (StartOptions::betweenFrames): applies the edits
// saved since the last frame and keeps the title's note current.
void applyLiveEdits(player::PlayerState& state, float* tempo);

}  // namespace live
