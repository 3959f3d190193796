/*
 * Draws the player's frames and reduces pixels or textures to values a test can compare. frameAt
 * produces the byte picture that meanLuma averages, while nonFiniteValues reads a float texture
 * directly from GL. The player must have its context and textures ready before the first two are
 * used.
 */
#include "harness/frame_checks.h"

#include <cmath>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/player.h"

namespace framecheck {

using namespace platform;

std::vector<uint8_t> frameAt(player::PlayerState& state, float beat) {
  std::vector<uint8_t> rgb;
  // The player takes seconds and beats: at a tempo of 120, beat 8 is second 4.
  if (!player::drawFrame(state, beat / (player::kSongTempo / 60.0f), beat) ||
      !platform::readWindowPixels(state.clientWidth, state.clientHeight, &rgb))
    rgb.clear();
  return rgb;
}

size_t nonFiniteValues(const player::PlayerState& state, int texture) {
  GLint width = 0, height = 0;
  // The texture stays bound to the active unit afterwards.
  gl.BindTexture(GL_TEXTURE_2D, state.textures[texture]);
  gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  std::vector<float> rgba(static_cast<size_t>(width) * height * 4);
  gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
  size_t bad = 0;
  for (float v : rgba) bad += !std::isfinite(v);
  return bad;
}

double meanLuma(const std::vector<uint8_t>& rgb) {
  if (rgb.empty()) return 0.0;
  long total = 0;
  // The integer weights add up to 1000, so a white pixel contributes 255000 and the division below
  // brings it back to 255.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) total += rgb[i] * 299 + rgb[i + 1] * 587 + rgb[i + 2] * 114;
  return static_cast<double>(total) / 1000.0 / static_cast<double>(rgb.size() / 3);
}

}  // namespace framecheck
