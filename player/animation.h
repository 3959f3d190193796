// Animated uniforms and the camera: evaluates a section's tracks at a
// section-local beat into trackValues and the view matrix, and builds the
// frustum matrix from the client size.
#pragma once

#include "player/player_state.h"

namespace player {

void evaluateSectionTracks(PlayerState& state, int section, float localBeat);
void buildFrustum(PlayerState& state, int clientWidth, int clientHeight);

}  // namespace player
