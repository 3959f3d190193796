// The player's one run-time state record, created zeroed at start-up and
// owned by the main thread.
#pragma once

#include "player/project_tables.h"

namespace player {

struct PlayerState {
  int clientWidth = 0;  // real drawable size, read once after the context is made
  int clientHeight = 0;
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
