// GraphicEq: every level input moves the response at its own band's centre
// and leaves a distant band alone; a lone band at unity peaks at 0.75.
#include "synth/nodes/graphic_eq.h"

#include <gtest/gtest.h>

#include "harness/node_rig.h"
#include "response.h"
#include "synth/node_types.h"

namespace synth::test {
namespace {

// Centre of level input b (1 = 31 Hz ... 10 = 16 kHz), cycles per sample.
double centre(int b) { return 31.25 * std::pow(2.0, b - 1) / 44100.0; }

std::vector<StereoPair> levels(double all) {
  std::vector<StereoPair> in(kEqBands + 1, both(all));
  in[0] = both(0);
  return in;
}

TEST(GraphicEq, EachLevelInputMovesItsOwnBand) {
  for (int b = 1; b <= kEqBands; ++b) {
    const int far = b <= 5 ? b + 5 : b - 5;
    NodeRig flat(kGraphicEq, levels(0.75));
    const double flatHere = measureGain(flat, centre(b));
    const double flatFar = measureGain(flat, centre(far));
    NodeRig boosted(kGraphicEq, levels(0.75));
    boosted.setInput(b, both(0.75 + 12.0 / 128));  // x4 on band b
    EXPECT_GT(measureGain(boosted, centre(b)) / flatHere, 1.8) << "band " << b;
    EXPECT_NEAR(measureGain(boosted, centre(far)) / flatFar, 1.0, 0.15) << "band " << b << " seen at " << far;
  }
}

TEST(GraphicEq, LoneLowestBandPeaksAtThreeQuarters) {
  std::vector<StereoPair> in = levels(0);
  in[1] = both(0.75);
  NodeRig rig(kGraphicEq, in);
  EXPECT_NEAR(measureGain(rig, centre(1), 0, 20000, 44100), 0.75, 0.03);
}

}  // namespace
}  // namespace synth::test
