// One-pixel draws that make the driver generate a program's fragment code
// for a pass in the current context ahead of the pass's first real draw. The
// generated code depends on the formats of the draw buffers and, per input,
// on the texture's format, powers of two and wrap mode, not on the sizes, so
// stand-ins of one to three texels serve. Any thread with a current context.
#pragma once

#include <set>
#include <vector>

#include "player/player_state.h"

namespace player {

class CodeWarmUp {
 public:
  explicit CodeWarmUp(const PlayerState& state);  // creates the stand-ins in the current context
  CodeWarmUp(const CodeWarmUp&) = delete;
  CodeWarmUp& operator=(const CodeWarmUp&) = delete;
  ~CodeWarmUp();

  // Draws one pixel with the pass's program as `pass` would draw it, into a
  // stand-in target; the real targets and textures are not touched. A pass
  // whose program was already drawn in the same shape is skipped (false).
  bool draw(const PlayerState& state, int pass);

 private:
  std::set<std::vector<int>> drawn_;      // program, draw buffers and input kinds of each draw made
  int textureKinds_[kTextureCount] = {};  // bit 0: width a power of two, bit 1: height, bit 2: repeats
  unsigned framebuffers_[4] = {};         // [n]: n RGBA32F draw buffers; [0]: the headless window's RGBA8
  unsigned outputs_[3] = {};
  unsigned window_ = 0;
  unsigned inputs_[8] = {};  // by kind bits
};

}  // namespace player
