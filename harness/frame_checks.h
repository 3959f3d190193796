// Checks of whole frames for the scene tests, on the player after the real
// start-up: draw the frame at a beat and read the window back, count the
// non-finite values of a render texture, and the picture's mean luma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/player_state.h"

namespace framecheck {

// The window picture (8-bit RGB, bottom row first) of the frame at `beat`;
// empty when the frame could not be drawn or read.
std::vector<uint8_t> frameAt(player::PlayerState& state, float beat);

// NaN or infinite floats in the player's texture number `texture`.
size_t nonFiniteValues(const player::PlayerState& state, int texture);

// Mean luma (0..255, weights .299, .587, .114) of an RGB picture.
double meanLuma(const std::vector<uint8_t>& rgb);

}  // namespace framecheck
