#include "player/render_scale.h"

#include <cmath>
#include <cstdio>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/programs.h"
#include "player/render_targets.h"
#include "player/scale_control.h"

namespace player {
namespace {

using namespace platform;

// Catmull-Rom over 4x4 texels in nine bilinear taps: in each axis the two
// middle weights (both positive) are one tap between their texels. Texels
// are clamped at the edges; the overshoot of the filter's negative lobes
// is what keeps edges and text crisp, and the output clamps it to 0..1.
// uSize: the source's size in texels; uStep: source texels per window pixel.
const char* const kUpscaleText =
    "#version 420\n"
    "uniform sampler2D uSource;\n"
    "uniform vec2 uSize;\n"
    "uniform vec2 uStep;\n"
    "out vec4 o;\n"
    "void main()\n"
    "{\n"
    "    vec2 p = gl_FragCoord.xy * uStep;\n"
    "    vec2 c = floor(p - 0.5) + 0.5;\n"
    "    vec2 f = p - c;\n"
    "    vec2 w0 = f * (-0.5 + f * (1.0 - 0.5 * f));\n"
    "    vec2 w1 = 1.0 + f * f * (-2.5 + 1.5 * f);\n"
    "    vec2 w2 = f * (0.5 + f * (2.0 - 1.5 * f));\n"
    "    vec2 w3 = f * f * (-0.5 + 0.5 * f);\n"
    "    vec2 w12 = w1 + w2;\n"
    "    vec2 t0 = (c - 1.0) / uSize;\n"
    "    vec2 t12 = (c + w2 / w12) / uSize;\n"
    "    vec2 t3 = (c + 2.0) / uSize;\n"
    "    vec3 r = (texture(uSource, vec2(t0.x, t0.y)).rgb * w0.x + texture(uSource, vec2(t12.x, t0.y)).rgb * w12.x +\n"
    "              texture(uSource, vec2(t3.x, t0.y)).rgb * w3.x) * w0.y;\n"
    "    r += (texture(uSource, vec2(t0.x, t12.y)).rgb * w0.x + texture(uSource, vec2(t12.x, t12.y)).rgb * w12.x +\n"
    "          texture(uSource, vec2(t3.x, t12.y)).rgb * w3.x) * w12.y;\n"
    "    r += (texture(uSource, vec2(t0.x, t3.y)).rgb * w0.x + texture(uSource, vec2(t12.x, t3.y)).rgb * w12.x +\n"
    "          texture(uSource, vec2(t3.x, t3.y)).rgb * w3.x) * w3.y;\n"
    "    o = vec4(r, 1.0);\n"
    "}\n";

// The window's pixels as the final pass drew them into copyTexture.
const char* const kCopyText =
    "#version 420\n"
    "uniform sampler2D uSource;\n"
    "out vec4 o;\n"
    "void main()\n"
    "{\n"
    "    o = texelFetch(uSource, ivec2(gl_FragCoord.xy), 0);\n"
    "}\n";

constexpr int kMinRenderSide = 64;  // the largest divisor of a window-sized target: each keeps a texel

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Bit t - 1 set where window-sized frame target t would have a power-of-two
// side `length / divisor`.
unsigned powerOfTwoPattern(int length) {
  unsigned bits = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    const RenderTargetRecord& row = renderTarget(t);
    if (row.width == 0 && row.precalc == 0 && powerOfTwo(length / row.divisor)) bits |= 1u << (t - 1);
  }
  return bits;
}

int scaledSide(int client, float scale) {
  const int floor = std::min(client, kMinRenderSide);
  const int wanted = std::max(floor, std::min(client, static_cast<int>(std::lround(client * scale))));
  const unsigned pattern = powerOfTwoPattern(client);
  const int reach = wanted * 3 / 100;
  for (int d = 0; d <= reach; ++d)
    for (int length : {wanted - d, wanted + d})
      if (length >= floor && length <= client && powerOfTwoPattern(length) == pattern) return length;
  return wanted;
}

void makeUpscaleProgram(PlayerState& state) {
  if (!state.upscaleProgram)
    state.upscaleProgram = buildProgramFromTexts(&kUpscaleText, 1, "the upscale program", nullptr);
}

}  // namespace

void renderSizeFor(int clientWidth, int clientHeight, float scale, int* width, int* height) {
  *width = scaledSide(clientWidth, scale);
  *height = scaledSide(clientHeight, scale);
}

bool applyRenderSize(PlayerState& state, int width, int height, std::string* error) {
  const bool whole = width == state.clientWidth && height == state.clientHeight;
  const bool made = state.textures[0] != 0;
  if (!made) {
    state.sheetWidth = whole ? 0 : width;
    state.sheetHeight = whole ? 0 : height;
  }
  state.renderWidth = whole ? 0 : width;
  state.renderHeight = whole ? 0 : height;
  ++state.renderSizeChanges;
  if (!whole) {
    // The stand-in is kept once made (other contexts' framebuffers hold it).
    makeUpscaleProgram(state);
    if (!state.scaledTexture) gl.GenTextures(1, &state.scaledTexture);
    defineRgba8Texture(state.scaledTexture, width, height);
    if (!state.scaledFramebuffer) gl.GenFramebuffers(1, &state.scaledFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, state.scaledFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, state.scaledTexture, 0);
  }
  if (made) return resizeFrameTargets(state, error);
  return true;
}

void defineRgba8Texture(unsigned texture, int width, int height) {
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void upscaleImage(PlayerState& state, unsigned source, int sourceWidth, int sourceHeight, unsigned framebuffer,
                  int width, int height) {
  makeUpscaleProgram(state);
  const GLuint program = state.upscaleProgram;
  gl.UseProgram(program);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.Viewport(0, 0, width, height);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, source);
  gl.Uniform1i(gl.GetUniformLocation(program, "uSource"), 0);
  gl.Uniform2f(gl.GetUniformLocation(program, "uSize"), static_cast<float>(sourceWidth),
               static_cast<float>(sourceHeight));
  gl.Uniform2f(gl.GetUniformLocation(program, "uStep"), static_cast<float>(sourceWidth) / static_cast<float>(width),
               static_cast<float>(sourceHeight) / static_cast<float>(height));
  gl.Recti(-1, -1, 1, 1);
}

void makePresentPrograms(PlayerState& state) {
  makeUpscaleProgram(state);
  if (!state.copyProgram) state.copyProgram = buildProgramFromTexts(&kCopyText, 1, "the window copy program", nullptr);
}

void warmUpPresent(const PlayerState& state, unsigned windowFramebuffer) {
  // An empty scissor box: the code is generated at the draw, but no pixel of
  // the window is written (another thread may be drawing a frame into it).
  // The code depends on whether the source's sides are powers of two: the
  // upscale is drawn from a source of every render size the levels give.
  gl.BindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
  gl.Viewport(0, 0, state.clientWidth, state.clientHeight);
  gl.Enable(GL_SCISSOR_TEST);
  gl.Scissor(0, 0, 0, 0);
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  auto draw = [&](GLuint program, int width, int height) {
    defineRgba8Texture(texture, width, height);
    gl.UseProgram(program);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.Uniform1i(gl.GetUniformLocation(program, "uSource"), 0);
    gl.Recti(-1, -1, 1, 1);
    gl.Finish();
  };
  draw(state.copyProgram, state.clientWidth, state.clientHeight);
  int drawn = 0;  // bit k: power-of-two pattern k drawn
  for (float scale : kScaleLevels) {
    int width = 0, height = 0;
    renderSizeFor(state.clientWidth, state.clientHeight, scale, &width, &height);
    const int pattern = (powerOfTwo(width) ? 1 : 0) | (powerOfTwo(height) ? 2 : 0);
    if (drawn & (1 << pattern)) continue;
    drawn |= 1 << pattern;
    draw(state.upscaleProgram, width, height);
  }
  gl.Disable(GL_SCISSOR_TEST);
  gl.DeleteTextures(1, &texture);
}

void presentFrame(PlayerState& state) {
  if (state.renderWidth) {
    upscaleImage(state, state.scaledTexture, state.renderWidth, state.renderHeight, state.windowFramebuffer,
                 state.clientWidth, state.clientHeight);
  } else if (state.copyTexture && state.framebuffers[0] != state.windowFramebuffer) {
    makePresentPrograms(state);
    gl.UseProgram(state.copyProgram);
    gl.BindFramebuffer(GL_FRAMEBUFFER, state.windowFramebuffer);
    gl.Viewport(0, 0, state.clientWidth, state.clientHeight);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, state.copyTexture);
    gl.Uniform1i(gl.GetUniformLocation(state.copyProgram, "uSource"), 0);
    gl.Recti(-1, -1, 1, 1);
  }
}

}  // namespace player
