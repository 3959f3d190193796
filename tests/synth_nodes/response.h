// Measured frequency response of a node: feed a sine, let it settle, and
// correlate the output with the input's sine and cosine.
#pragma once

#include <cmath>

#include "harness/node_rig.h"

namespace synth::test {

// Gain of the node's left lane at `freq` cycles per sample; the sine drives input `input`.
inline double measureGain(NodeRig& rig, double freq, int input = 0, int settle = 6000, int measure = 8000) {
  const double w = 2 * M_PI * freq;
  double a = 0, b = 0;
  for (int n = 0; n < settle + measure; ++n) {
    rig.setInput(input, splat(std::sin(w * n)));
    double y = leftOf(rig.step());
    if (n >= settle) {
      a += y * std::sin(w * n);
      b += y * std::cos(w * n);
    }
  }
  return 2.0 / measure * std::hypot(a, b);
}

inline double toDb(double gain) { return 20 * std::log10(gain); }

}  // namespace synth::test
