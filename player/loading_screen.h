// The loading screen: a white frame across the middle of a black window,
// filled from the left by loadingProgress. Drawn with a program of its own.
#pragma once

#include "player/player_state.h"

namespace player {

// Progress added by each start-up step; 51 steps end at 1.275.
inline constexpr float kLoadingStep = 0.025f;

extern const char* const kLoadingProgramText;

void createLoadingProgram(PlayerState& state);
void drawLoadingScreen(PlayerState& state, float time);
// Draws until at least one second has passed (measured on the tick counter).
void holdLoadingScreen(PlayerState& state);
void advanceLoading(PlayerState& state);

// Ends the process at once (exit 0) when Escape was pressed or the window
// was closed: the loading screen answers the user as the show does. Every
// drawing of the loading screen asks; long waits of the start-up ask too.
// Nothing happens headless.
void endIfUserQuits();

}  // namespace player
