// Render targets and pass execution: 28 framebuffers with 33 RGBA32F
// textures, and the per-pass procedure that binds program, target, inputs
// and uniforms and draws one rectangle over the target. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "player/player_state.h"

namespace player {

enum class PassRunMode { Precalc, Frame };

// Size of target t (1..28) by the size rule; target 0 is the frame: the
// client area, or its stand-in at the render size.
void targetSize(const PlayerState& state, int target, int* width, int* height);

// The size the frame is drawn at: the render size, or the client size at scale 1.
void frameSize(const PlayerState& state, int* width, int* height);

// Whether the pass is skipped in this run mode.
bool passSkipped(int pass, PassRunMode mode);

// Creates all framebuffers and textures. Checks that every framebuffer is
// complete and no allocation ran out of memory; on a failure returns false
// with one line in *error (on stderr when error is null).
bool createRenderTargets(PlayerState& state, std::string* error = nullptr);

// Remakes the textures of the window-sized frame targets at the current
// frame size (their content is undefined until the next frame draws it).
// False with one line in *error when graphics memory runs out.
bool resizeFrameTargets(PlayerState& state, std::string* error);

// Bytes of texture memory the render targets take for a client size.
int64_t renderTargetBytes(int clientWidth, int clientHeight);

void executePass(PlayerState& state, int pass, int section, PassRunMode mode, float seconds, float beats);
void runPassList(PlayerState& state, int section, PassRunMode mode, float seconds, float beats);

}  // namespace player
