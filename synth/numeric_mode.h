// The render thread's numeric mode: all floating-point exceptions masked,
// rounding toward zero (so conversions to float and int truncate), results
// flushed to zero and denormal inputs read as zero. Per thread.
#pragma once

#include <xmmintrin.h>

namespace synth {

constexpr unsigned kRenderMxcsr = 0xFFC0;

// Sets the render mode for its lifetime and restores the previous mode (with
// its sticky status flags cleared) afterwards.
class RenderNumericMode {
 public:
  RenderNumericMode() : saved_(_mm_getcsr() & ~0x3Fu) { _mm_setcsr(kRenderMxcsr); }
  ~RenderNumericMode() { _mm_setcsr(saved_); }
  RenderNumericMode(const RenderNumericMode&) = delete;
  RenderNumericMode& operator=(const RenderNumericMode&) = delete;

 private:
  unsigned saved_;
};

}  // namespace synth
