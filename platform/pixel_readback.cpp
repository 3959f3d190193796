// Pixel-pack buffer ring for the window read-back.
#include "platform/pixel_readback.h"

#include <cstring>

namespace platform {
namespace {

constexpr GLuint64 kWaitNs = 1000000000;  // per wait; the driver may take long for a big frame

// The cast makes the whole product size_t rather than int: 1280 x 720 gives 3686400.
size_t frameBytes(const PixelReadback& r) { return static_cast<size_t>(r.width) * r.height * 4; }

}  // namespace

void startReadback(PixelReadback* readback, int width, int height, GLuint framebuffer) {
  *readback = PixelReadback{};
  readback->width = width;
  readback->height = height;
  readback->framebuffer = framebuffer;
  gl.GenBuffers(kReadbackDepth, readback->buffers);
  for (GLuint buffer : readback->buffers) {
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    // Null data reserves the storage without filling it.
    gl.BufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frameBytes(*readback)), nullptr, GL_STREAM_READ);
  }
  // Unbound so that later reads elsewhere, such as into client memory, do not have their pointer
  // taken as an offset.
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void requestPixels(PixelReadback* readback) {
  const int slot = readback->next;
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readback->framebuffer);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, readback->buffers[slot]);
  // The null pointer means offset 0 in the bound buffer, so the call need not wait for the pixels.
  gl.ReadPixels(0, 0, readback->width, readback->height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  // Issued after ReadPixels, so its signal means that this copy is complete.
  readback->fences[slot] = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  gl.Flush();
  readback->next = (slot + 1) % kReadbackDepth;
  ++readback->pending;
}

bool collectPixels(PixelReadback* readback, uint8_t* rgba) {
  // Needs pending of at least 1. Adding the depth avoids a negative operand: next 0 and pending 1
  // give (0 - 1 + 2) % 2 = 1.
  const int slot = (readback->next - readback->pending + kReadbackDepth) % kReadbackDepth;
  // Counted as collected even if a step below fails, so the ring moves on.
  --readback->pending;
  GLenum wait = GL_TIMEOUT_EXPIRED;
  while (wait == GL_TIMEOUT_EXPIRED)
    wait = gl.ClientWaitSync(readback->fences[slot], GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNs);
  gl.DeleteSync(readback->fences[slot]);
  readback->fences[slot] = nullptr;
  if (wait != GL_ALREADY_SIGNALED && wait != GL_CONDITION_SATISFIED) return false;
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, readback->buffers[slot]);
  const void* mapped =
      gl.MapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(frameBytes(*readback)), GL_MAP_READ_BIT);
  if (mapped) std::memcpy(rgba, mapped, frameBytes(*readback));
  // UnmapBuffer returns false when the buffer's contents were lost while mapped, so the bytes
  // already copied are reported as failed.
  const bool unmapped = mapped && gl.UnmapBuffer(GL_PIXEL_PACK_BUFFER);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return unmapped;
}

void stopReadback(PixelReadback* readback) {
  // Frames requested but not collected still hold a fence.
  for (GLsync& fence : readback->fences)
    if (fence) gl.DeleteSync(fence);
  gl.DeleteBuffers(kReadbackDepth, readback->buffers);
  *readback = PixelReadback{};
}

}  // namespace platform
