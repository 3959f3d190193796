// The precalculated textures under their content names, and a run of only the
// texture passes of section 0 with a time per pass, so the sheets can be
// written out and timed without drawing any scene. Main thread, GL current.
#pragma once

#include <string>
#include <vector>

#include "player/player_state.h"

namespace player {

struct SheetTexture {
  int texture;        // texture number, below precalcTextureCount()
  const char* name;   // file stem of its PNGs
  bool alphaHasData;  // alpha carries a mask, wear or data channel (else constant)
};

// Every texture of the precalculated targets (precalcTextureCount() of them),
// in texture order.
extern const std::vector<SheetTexture> kSheetTextures;

struct SheetPassTime {
  int pass;
  int program;
  int target;
  int width;
  int height;
  double milliseconds;  // draw until glFinish returns
};

// Builds the programs of the texture passes of section 0 and creates all
// render targets; *linked tells whether every program linked. False, with the
// reason in *error, when the targets cannot be made: nothing can be drawn then.
bool prepareSheetPasses(PlayerState& state, bool* linked, std::string* error);

// Runs the passes of section 0 that draw precalculated targets, in list order
// and as the start-up's precalculation run does, timing each one until
// glFinish returns.
void runSheetPasses(PlayerState& state, std::vector<SheetPassTime>* times);

// Reads texture `texture` as RGBA floats, bottom row first.
std::vector<float> readTexture(const PlayerState& state, int texture, int* width, int* height);

}  // namespace player
