// Reading the window image back as RGBA8 without stalling the drawing: each
// frame's pixels are copied into one of a ring of pixel-pack buffers, and a
// frame is collected only after the next one has been drawn, so the copy runs
// while the driver works on the following frame. Main thread (GL) only.
#pragma once

#include <cstdint>

#include "platform/gl_api.h"

namespace platform {

inline constexpr int kReadbackDepth = 2;  // frames in flight between request and collect

struct PixelReadback {
  int width = 0;
  int height = 0;
  GLuint framebuffer = 0;  // the window's framebuffer
  GLuint buffers[kReadbackDepth] = {};
  GLsync fences[kReadbackDepth] = {};
  int next = 0;     // buffer the next request uses
  int pending = 0;  // requested and not yet collected, oldest at next - pending
};

// Creates the buffers for width x height RGBA8 frames of `framebuffer`.
void startReadback(PixelReadback* readback, int width, int height, GLuint framebuffer);

// Starts copying the window image just drawn; call collectPixels first when
// kReadbackDepth frames are pending.
void requestPixels(PixelReadback* readback);

// Waits for the oldest pending copy and writes it to `rgba` (width * height
// * 4 bytes, bottom row first). Returns false when the driver reports an error.
bool collectPixels(PixelReadback* readback, uint8_t* rgba);

void stopReadback(PixelReadback* readback);

}  // namespace platform
