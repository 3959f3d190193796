// The player's one run-time state record, created zeroed at start-up and
// owned by the main thread.
#pragma once

#include "player/project_tables.h"

namespace player {

struct PlayerState {
  int clientWidth = 0;  // real drawable size, read once after the context is made
  int clientHeight = 0;
  // The size the frame is drawn at when the render scale is below 1 (0: the
  // client size): the base of window-sized frame targets, the frustum's
  // aspect and the final pass, which then draws into scaledFramebuffer for
  // the upscale into the window (player/render_scale).
  int renderWidth = 0;
  int renderHeight = 0;
  // The base of window-sized precalculated targets when it is not the client
  // size: the render size at start-up (they are not redrawn when it changes).
  int sheetWidth = 0;
  int sheetHeight = 0;
  unsigned scaledFramebuffer = 0;  // RGBA8 stand-in of the window at the render size, made at the first
  unsigned scaledTexture = 0;      // render size below the client's and kept
  // The window in the current context: framebuffers[0] except in a scene
  // context (player/scene_contexts), whose final pass at scale 1 draws into
  // copyTexture for a copy into the window.
  unsigned windowFramebuffer = 0;
  unsigned windowRenderbuffer = 0;  // headless: the renderbuffer behind the window framebuffer
  unsigned copyTexture = 0;
  unsigned upscaleProgram = 0;  // made with the first render size below the client's
  unsigned copyProgram = 0;
  int renderSizeChanges = 0;  // counts applyRenderSize calls: other contexts' framebuffers follow
  unsigned programs[kProgramCount] = {};
  unsigned framebuffers[kRenderTargetCount + 1] = {};  // entry 0: the window's framebuffer
  unsigned textures[kTextureCount] = {};
  unsigned loadingProgram = 0;
  float loadingProgress = 0.0f;
  float trackValues[kMaxTrackSlots][4] = {};  // current section's animated uniforms
  float viewMatrix[16] = {};                  // uploaded as uV
  float frustumMatrix[16] = {};               // uploaded as uFrustum
  float beatsPerSecond = 0.0f;
  char uniformNameBuffer[128] = {};
};

// The one state record of the process.
PlayerState& playerState();

}  // namespace player
