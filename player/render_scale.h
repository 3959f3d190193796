// Render scale: the frame drawn at a fraction of the window's size and
// scaled up into the window by a Catmull-Rom filter in one last pass. The
// window-sized frame targets are made at the render size, and the final pass
// draws into an RGBA8 stand-in of the window. At scale 1 none of this is
// used and the final pass draws into the window itself. Main thread only.
#pragma once

#include <string>

#include "player/player_state.h"

namespace player {

inline constexpr float kMinRenderScale = 0.1f;

// The render size for a scale (kMinRenderScale..1) of the client size: each
// side rounded, at least 64 pixels (or the client's side), and where a
// length within 3 % of it does so, one whose window-sized targets have power
// of two sides exactly where the client's do (the driver generates code per
// such pattern, so a change of scale then needs no new code).
void renderSizeFor(int clientWidth, int clientHeight, float scale, int* width, int* height);

// Makes the frame's size width x height (the client size: scale 1). Before
// the render targets exist it sets only the sizes they will be made at,
// window-sized precalculated targets included; afterwards it remakes the
// window-sized frame targets and the stand-in at the new size (their
// content is redrawn by the next frame). False with one line in *error when
// graphics memory runs out.
bool applyRenderSize(PlayerState& state, int width, int height, std::string* error);

// After a frame's passes: at a render scale below 1, scales the stand-in up
// into the window; at scale 1 in a scene context, copies the final pass's
// image into the window. Nothing at scale 1 in the main context.
void presentFrame(PlayerState& state);

// Builds the upscale and the window copy programs (once).
void makePresentPrograms(PlayerState& state);

// Generates the code of the upscale and copy passes into `windowFramebuffer`
// in the current context without drawing a pixel (any thread).
void warmUpPresent(const PlayerState& state, unsigned windowFramebuffer);

// (Re)defines `texture` as an RGBA8 image of width x height, linear and clamped.
void defineRgba8Texture(unsigned texture, int width, int height);

// The upscale filter: draws the RGBA8 texture `source` (sourceWidth x
// sourceHeight texels) over framebuffer `framebuffer` of width x height.
void upscaleImage(PlayerState& state, unsigned source, int sourceWidth, int sourceHeight, unsigned framebuffer,
                  int width, int height);

}  // namespace player
