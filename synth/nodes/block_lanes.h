// Block inputs as loop operands whose kind is known at compile time: a held
// input (mask 0, one value for the whole block) is read once and kept in a
// register, a per-sample input is read at its sample without the mask. Block
// routines of the simple node types loop over these, so that their inner
// loops carry no index masking. Render thread only.
#pragma once

#include "synth/node_block.h"

namespace synth {

template <bool kHeld>
struct Lane;

template <>
struct Lane<true> {
  StereoPair value;
  StereoPair operator[](int) const { return value; }
};

template <>
struct Lane<false> {
  const StereoPair* values;
  StereoPair operator[](int s) const { return values[s]; }
};

// Calls f with one Lane per output of in[0, kCount), each held or per-sample
// as its mask says (2^kCount instantiations of f).
template <int kCount, typename F, typename... Lanes>
inline void withLanes(const BlockInput* in, F&& f, Lanes... lanes) {
  if constexpr (sizeof...(Lanes) == kCount) {
    f(lanes...);
  } else {
    const BlockInput& x = in[sizeof...(Lanes)];
    if (x.outMask == 0) {
      withLanes<kCount>(in, f, lanes..., Lane<true>{x.output[0]});
    } else {
      withLanes<kCount>(in, f, lanes..., Lane<false>{x.output});
    }
  }
}

// Runs f(s) for s in [0, samples); a whole control period, the usual case,
// as a loop of fixed length that the compiler unrolls.
template <typename F>
inline void eachSample(int samples, F&& f) {
  if (samples == static_cast<int>(kControlPeriod)) {
#pragma GCC unroll 16
    for (int s = 0; s < static_cast<int>(kControlPeriod); ++s) f(s);
  } else {
    for (int s = 0; s < samples; ++s) f(s);
  }
}

// An input's values as an array indexed by sample: a per-sample input's own
// buffer, or a held input's value copied into room[0, samples).
inline const StereoPair* perSample(const BlockInput& in, int samples, StereoPair* room) {
  if (in.outMask != 0) return in.output;
  const StereoPair value = in.output[0];
  eachSample(samples, [&](int s) { room[s] = value; });
  return room;
}

}  // namespace synth
