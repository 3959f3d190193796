// Lane-wise access to frame buffers (arrays of StereoPair frames): each lane
// reads and writes only its own lane of a frame, at its own index. Positions
// are StereoPairs whose integer parts (truncated) are the indexes.
#pragma once

#include <cassert>
#include <climits>

#include "synth/stereo_pair.h"

namespace synth {

struct FrameIndex {
  int left;
  int right;
};

// A NaN or out-of-range position converts to INT_MIN, an index far outside
// any buffer; the built-in data never makes one, so only debug builds check.
inline FrameIndex frameIndex(StereoPair position) {
  __m128i i = _mm_cvttpd_epi32(position.v);
  const FrameIndex index = {_mm_cvtsi128_si32(i), _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1))};
  assert(index.left != INT_MIN && index.right != INT_MIN && "delay position is NaN or out of range");
  return index;
}

inline StereoPair readFrame(const StereoPair* frames, FrameIndex i) {
  const double* d = reinterpret_cast<const double*>(frames);
  return {_mm_loadh_pd(_mm_load_sd(d + 2 * i.left), d + 2 * i.right + 1)};
}

inline void writeFrame(StereoPair* frames, FrameIndex i, StereoPair value) {
  double* d = reinterpret_cast<double*>(frames);
  _mm_storel_pd(d + 2 * i.left, value.v);
  _mm_storeh_pd(d + 2 * i.right + 1, value.v);
}

// position + 1, back to 0 where it reaches length (per lane).
inline StereoPair advancePosition(StereoPair position, StereoPair length) {
  StereoPair next = position + splat(1.0);
  return pairAnd(cmpLt(next, length), next);
}

}  // namespace synth
