// Render targets and pass execution: 28 framebuffers with 33 RGBA32F
// textures, and the per-pass procedure that binds program, target, inputs
// and uniforms and draws one rectangle over the target. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "player/player_state.h"

namespace player {

enum class PassRunMode { Precalc, Frame };

// Size of target t (1..28) by the size rule; target 0 is the client area.
void targetSize(const PlayerState& state, int target, int* width, int* height);

// Whether the pass is skipped in this run mode.
bool passSkipped(int pass, PassRunMode mode);

// Creates all framebuffers and textures. Checks that every framebuffer is
// complete and no allocation ran out of memory; on a failure returns false
// with one line in *error (on stderr when error is null).
bool createRenderTargets(PlayerState& state, std::string* error = nullptr);

// Bytes of texture memory the render targets take for a client size.
int64_t renderTargetBytes(int clientWidth, int clientHeight);

void executePass(PlayerState& state, int pass, int section, PassRunMode mode, float seconds, float beats);
void runPassList(PlayerState& state, int section, PassRunMode mode, float seconds, float beats);

}  // namespace player
