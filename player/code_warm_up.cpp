/*
 * Draws into tiny textures that mimic the real ones, so that each distinct program setup is
 * exercised once. The constructor gives every render target texture a kind from 0 to 7 and makes
 * one small input texture per kind; draw looks up the kinds of a pass's inputs, skips setups
 * already in drawn_, and otherwise binds the matching textures and draws. The pass's program must
 * already be in state.programs, and draw leaves its program, framebuffer, viewport and texture
 * bindings in place.
 */
#include "player/code_warm_up.h"

#include <cstdio>

#include "platform/gl_api.h"
#include "player/render_targets.h"

namespace player {
namespace {

using namespace platform;

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

CodeWarmUp::CodeWarmUp(const PlayerState& state) {
  // Counts textures across targets in order, one per draw buffer; draw indexes textureKinds_ with
  // the texture numbers in kPassInputs, so both must number them alike.
  int j = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    int width = 0, height = 0;
    targetSize(state, t, &width, &height);
    // A 512 by 360 target gets kind 1, or 5 if it is a precalc target.
    const int kind = (powerOfTwo(width) ? 1 : 0) | (powerOfTwo(height) ? 2 : 0) | (renderTarget(t).precalc ? 4 : 0);
    for (int k = 0; k < renderTarget(t).drawBuffers; ++k) textureKinds_[j++] = kind;
  }
  gl.GenFramebuffers(4, framebuffers_);
  gl.GenTextures(3, outputs_);
  for (int k = 0; k < 3; ++k) {
    gl.BindTexture(GL_TEXTURE_2D, outputs_[k]);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  // The framebuffers share the outputs: number 1 uses outputs_[0], number 2 adds outputs_[1],
  // number 3 all three.
  for (int n = 1; n <= 3; ++n) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffers_[n]);
    for (int k = 0; k < n; ++k)
      gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + k, GL_TEXTURE_2D, outputs_[k], 0);
  }
  gl.GenRenderbuffers(1, &window_);
  gl.BindRenderbuffer(GL_RENDERBUFFER, window_);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffers_[0]);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, window_);
  gl.GenTextures(8, inputs_);
  for (int kind = 0; kind < 8; ++kind) {
    gl.BindTexture(GL_TEXTURE_2D, inputs_[kind]);
    // Side 1 counts as a power of two and side 3 does not, matching powerOfTwo.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kind & 1 ? 1 : 3, kind & 2 ? 1 : 3, 0, GL_RGBA, GL_FLOAT, nullptr);
    // GL's default minifying filter needs mipmaps, and with only level 0 the texture would be
    // incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Kinds with bit 4 keep GL's default wrap mode, which is repeat.
    if (!(kind & 4)) {
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
  }
}

CodeWarmUp::~CodeWarmUp() {
  gl.DeleteFramebuffers(4, framebuffers_);
  gl.DeleteTextures(3, outputs_);
  gl.DeleteTextures(8, inputs_);
}

bool CodeWarmUp::draw(const PlayerState& state, int pass) {
  static const GLenum kAttachments[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2};
  const GLuint program = state.programs[kPassTable[pass].program];
  const int target = kPassTable[pass].target;
  const int drawBuffers = target == 0 ? 0 : renderTarget(target).drawBuffers;
  const PassInputRecord& inputs = kPassInputs[pass];
  // The order of inputs is part of the key, so the same kinds on swapped units count as a new
  // shape.
  std::vector<int> shape = {kPassTable[pass].program, drawBuffers};
  for (int k = 0; k < inputs.count; ++k) shape.push_back(textureKinds_[inputs.textures[k][0]]);
  if (!drawn_.insert(shape).second) return false;
  gl.UseProgram(program);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffers_[drawBuffers]);
  gl.DrawBuffers(drawBuffers == 0 ? 1 : drawBuffers, kAttachments);
  gl.Viewport(0, 0, 1, 1);
  char name[32];
  for (int k = 0; k < inputs.count; ++k) {
    gl.ActiveTexture(GL_TEXTURE0 + k);
    gl.BindTexture(GL_TEXTURE_2D, inputs_[textureKinds_[inputs.textures[k][0]]]);
    std::snprintf(name, sizeof name, "uImages[%i]", k);
    gl.Uniform1i(gl.GetUniformLocation(program, name), k);
  }
  gl.Recti(-1, -1, 1, 1);
  return true;
}

}  // namespace player
