/*
 * Allocates the textures and framebuffers that the project tables describe and draws the passes
 * into them. Creation runs once; a change of render size then redefines only the window-sized
 * per-frame textures. For drawing, a section's pass list is walked in order and each pass binds
 * its target, inputs and uniforms before covering the viewport. Allocation, resizing and viewports
 * all take their sizes from targetSize, so they agree as long as the sizes in PlayerState are set
 * first. The track values and matrices in PlayerState must be filled before a pass runs, since
 * they are only uploaded here.
 */
#include "player/render_targets.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/gl_api.h"
#include "platform/program_name.h"
#include "shaders/string_table.h"

namespace player {
namespace {

using namespace platform;

const GLenum kAttachments[8] = {GL_COLOR_ATTACHMENT0 + 0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2,
                                GL_COLOR_ATTACHMENT0 + 3, GL_COLOR_ATTACHMENT0 + 4, GL_COLOR_ATTACHMENT0 + 5,
                                GL_COLOR_ATTACHMENT0 + 6, GL_COLOR_ATTACHMENT0 + 7};

// Large targets are drawn as scissored tiles of this size: the same pixels
// as one rectangle, but no single draw runs long enough to trip a GPU watchdog.
constexpr int kTileSize = 1024;

// Any count other than 1 to 3 reads four floats from values. A location of -1, for a uniform the
// program does not have, is silently ignored by GL, so callers need not check it.
void uploadVector(GLint location, int components, const float* values) {
  switch (components) {
    case 1:
      gl.Uniform1fv(location, 1, values);
      break;
    case 2:
      gl.Uniform2fv(location, 1, values);
      break;
    case 3:
      gl.Uniform3fv(location, 1, values);
      break;
    default:
      gl.Uniform4fv(location, 1, values);
      break;
  }
}

// Every tile draws the full rectangle and only the scissor box moves, so gl_FragCoord and the
// viewport are the same as in a single draw. A 2560x1440 target takes six draws, the last one
// 512x416 at (2048, 1024).
void drawRectangle(int width, int height) {
  if (width <= kTileSize && height <= kTileSize) {
    gl.Recti(-1, -1, 1, 1);
    return;
  }
  gl.Enable(GL_SCISSOR_TEST);
  for (int y = 0; y < height; y += kTileSize)
    for (int x = 0; x < width; x += kTileSize) {
      gl.Scissor(x, y, std::min(kTileSize, width - x), std::min(kTileSize, height - y));
      gl.Recti(-1, -1, 1, 1);
    }
  // Left enabled, the last tile's box would crop the passes that follow.
  gl.Disable(GL_SCISSOR_TEST);
}

}  // namespace

// A renderWidth of 0 means scale 1. It decides for both sides, so renderWidth and renderHeight
// must be set and cleared together.
void frameSize(const PlayerState& state, int* width, int* height) {
  *width = state.renderWidth ? state.renderWidth : state.clientWidth;
  *height = state.renderWidth ? state.renderHeight : state.clientHeight;
}

void targetSize(const PlayerState& state, int target, int* width, int* height) {
  // The window has no table row: renderTarget(0) would index before the array.
  if (target == 0) return frameSize(state, width, height);
  const RenderTargetRecord& row = renderTarget(target);
  int w = 0, h = 0;
  if (row.width) {
    w = row.width;
    h = row.height;
  } else if (row.precalc) {
    // Drawn once at start-up: the render size then, which a later change of
    // the render scale does not follow.
    w = state.sheetWidth ? state.sheetWidth : state.clientWidth;
    h = state.sheetWidth ? state.sheetHeight : state.clientHeight;
  } else {
    frameSize(state, &w, &h);
  }
  *width = w / row.divisor;
  *height = h / row.divisor;
}

// Precalc mode drops only passes into the window; the other mode drops only passes into
// precalculated targets, so start-up textures are not redrawn each frame.
bool passSkipped(int pass, PassRunMode mode) {
  const int target = kPassTable[pass].target;
  if (mode == PassRunMode::Precalc) return target == 0;
  return target >= 1 && renderTarget(target).precalc != 0;
}

int64_t renderTargetBytes(int clientWidth, int clientHeight) {
  PlayerState sizes;
  sizes.clientWidth = clientWidth;
  sizes.clientHeight = clientHeight;
  int64_t bytes = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    int width = 0, height = 0;
    targetSize(sizes, t, &width, &height);
    // The 64-bit first factor keeps the whole product from overflowing int. One 1920x1080 output
    // takes 33,177,600 bytes.
    bytes += int64_t{renderTarget(t).drawBuffers} * width * height * 16;  // RGBA32F
  }
  return bytes;
}

bool createRenderTargets(PlayerState& state, std::string* error) {
  // Clears errors left by earlier calls, so that the checks below report only this function's
  // allocations.
  while (gl.GetError() != GL_NO_ERROR) {
  }
  std::string problem;
  // framebuffers[0] stays the window's framebuffer, set when the display opened.
  gl.GenFramebuffers(kRenderTargetCount, &state.framebuffers[1]);
  gl.GenTextures(kTextureCount, state.textures);
  // j runs on across targets and gives the same numbering as firstTexture, which the pass inputs
  // rely on.
  int j = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    const RenderTargetRecord& row = renderTarget(t);
    int width = 0, height = 0;
    targetSize(state, t, &width, &height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, state.framebuffers[t]);
    for (int k = 0; k < row.drawBuffers; ++k) {
      gl.BindTexture(GL_TEXTURE_2D, state.textures[j]);
      gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Precalculated textures keep GL's default wrap mode, which repeats.
      if (row.precalc == 0) {
        // Clamp to the edge texels: GL_CLAMP would blend the transparent
        // border colour into every edge under linear filtering.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
      gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + k, GL_TEXTURE_2D, state.textures[j], 0);
      // Only the first problem is kept; later ones are often just its consequences.
      if (gl.GetError() == GL_OUT_OF_MEMORY && problem.empty()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "out of graphics memory for the render targets: %dx%d needs %.1f GB of textures",
                      state.clientWidth, state.clientHeight,
                      static_cast<double>(renderTargetBytes(state.clientWidth, state.clientHeight)) / 1e9);
        problem = text;
      }
      ++j;
    }
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && problem.empty())
      problem = "render target " + std::to_string(t) + " (" + std::to_string(width) + "x" + std::to_string(height) +
                ") is incomplete";
  }
  if (problem.empty()) return true;
  if (error)
    *error = problem;
  else
    std::fprintf(stderr, "%s: %s\n", platform::programName(), problem.c_str());
  return false;
}

// Texture names stay the same, so framebuffer attachments and sampling parameters remain valid. On
// failure error is written without a null check, so it must point to a string.
bool resizeFrameTargets(PlayerState& state, std::string* error) {
  while (gl.GetError() != GL_NO_ERROR) {
  }
  int j = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    const RenderTargetRecord& row = renderTarget(t);
    int width = 0, height = 0;
    targetSize(state, t, &width, &height);
    // j advances in the loop header so that skipped textures are counted too and the numbering
    // holds.
    for (int k = 0; k < row.drawBuffers; ++k, ++j) {
      if (row.width != 0 || row.precalc != 0) continue;
      gl.BindTexture(GL_TEXTURE_2D, state.textures[j]);
      gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
  }
  if (gl.GetError() != GL_OUT_OF_MEMORY) return true;
  int width = 0, height = 0;
  frameSize(state, &width, &height);
  *error = "out of graphics memory for the render targets at " + std::to_string(width) + "x" + std::to_string(height);
  return false;
}

void executePass(PlayerState& state, int pass, int section, PassRunMode mode, float seconds, float beats) {
  if (passSkipped(pass, mode)) return;
  const int target = kPassTable[pass].target;
  const GLuint program = state.programs[kPassTable[pass].program];
  gl.UseProgram(program);
  const bool scaled = target == 0 && state.renderWidth;
  // Draw buffers are framebuffer state, so the target must be bound before DrawBuffers is called.
  gl.BindFramebuffer(GL_FRAMEBUFFER, scaled ? state.scaledFramebuffer : state.framebuffers[target]);
  int width = 0, height = 0;
  if (target >= 1) gl.DrawBuffers(renderTarget(target).drawBuffers, kAttachments);
  targetSize(state, target, &width, &height);
  gl.Viewport(0, 0, width, height);
  gl.Uniform2f(gl.GetUniformLocation(program, "uResolution"), static_cast<float>(width), static_cast<float>(height));
  gl.Uniform1f(gl.GetUniformLocation(program, "uSeconds"), seconds);
  gl.Uniform1f(gl.GetUniformLocation(program, "uBeats"), beats);

  const PassInputRecord& inputs = kPassInputs[pass];
  for (int k = 0; k < inputs.count; ++k) {
    gl.ActiveTexture(GL_TEXTURE0 + k);
    gl.BindTexture(GL_TEXTURE_2D, state.textures[inputs.textures[k][0]]);
    std::snprintf(state.uniformNameBuffer, sizeof state.uniformNameBuffer, "uImages[%i]", k);
    gl.Uniform1i(gl.GetUniformLocation(program, state.uniformNameBuffer), k);
  }

  const PassUniformRecord& constants = kPassUniforms[pass];
  for (int u = 0; u < constants.count; ++u) {
    // Each triple is name, key offset and component count; the constant is read straight from the
    // key table.
    const int* triple = constants.uniforms[u];
    uploadVector(gl.GetUniformLocation(program, shaders::kStringTable[triple[0]]), triple[2], &kKeyTable[triple[1]]);
  }

  // Animated uniforms of the section; none while the track table is empty.
  const int first = kSectionTracks[section][0];
  // All or nothing: with first 10 and 5 tracks, a table of 12 gives 0. Values in trackValues are
  // indexed from the section's first track, not from the table's start.
  const int count = kUniformTrackCount >= first + kSectionTracks[section][1] ? kSectionTracks[section][1] : 0;
  for (int i = 0; i < count; ++i) {
    const UniformTrack& track = kUniformTracks[first + i];
    uploadVector(gl.GetUniformLocation(program, shaders::kStringTable[track.name]), track.components,
                 state.trackValues[i]);
  }

  gl.UniformMatrix4fv(gl.GetUniformLocation(program, "uV"), 1, 0, state.viewMatrix);
  gl.UniformMatrix4fv(gl.GetUniformLocation(program, "uFrustum"), 1, 0, state.frustumMatrix);
  drawRectangle(width, height);
}

// A list is stored as its length followed by the pass numbers: a 3 at position 10 runs the passes
// at 11, 12 and 13.
void runPassList(PlayerState& state, int section, PassRunMode mode, float seconds, float beats) {
  const int position = kSectionPassList[section];
  const int count = kPassList[position];
  for (int i = 1; i <= count; ++i) executePass(state, kPassList[position + i], section, mode, seconds, beats);
}

}  // namespace player
