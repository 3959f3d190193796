// Effect chains: the global nodes between a Wake and its one voice manager
// count as the instrument's private chain (which a voice worker may evaluate
// with the manager's periods) only when nothing else reads them and none of
// them pulls conditionally or draws noise after its first control tick.
#include <gtest/gtest.h>

#include <string>

#include "synth/voice_blocks.h"
#include "synth_fixture.h"

namespace synth {
namespace {

class EffectChains : public SynthFixture {};

// The instrument's Wake at word 3, its mixer at 51; `fx` is the top of the
// chain in every case that has one.
std::string patchWith(const std::string& lines) {
  return "global wake0 @wake0 = Wake(fx, 0.5)\n"
         "global mixer0 @mixer0 = Mix(mgr)\n"
         "global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8\n"
         "voice tone @60 = Oscillator(1, 0, 0, 0, 0, 1) shape=3\n" +
         lines;
}

TEST_F(EffectChains, OnlyPrivateEverySampleChainsCount) {
  struct Case {
    const char* what;
    std::string lines;
    bool found;
    uint32_t controllerInstruments;
  };
  const Case cases[] = {
      {"a filter and the mixer",
       "global root @root = Multiply(wake0, 0.5)\n"
       "global fx = Biquad(mixer0, 0.5, 0.25, 0.5) mode=7\n",
       true, 0},
      {"a controller of instrument 3 scales it",
       "global root @root = Multiply(wake0, 0.5)\n"
       "global fx = Multiply(mixer0, level)\n"
       "global level = Controller(1.0) instrument=3 controller=7\n",
       true, 1u << 3},
      {"the master also reads the filter",
       "global root @root = Sum(wake0, fx)\n"
       "global fx = Biquad(mixer0, 0.5, 0.25, 0.5) mode=7\n",
       false, 0},
      {"a second wake inside",
       "global root @root = Multiply(wake0, 0.5)\n"
       "global fx = Wake(mixer0, 0.5)\n",
       false, 0},
      {"a smooth-random modulator inside",
       "global root @root = Multiply(wake0, 0.5)\n"
       "global fx = Multiply(mixer0, wobble)\n"
       "global wobble = Lfo(0.5, 0, 1.0, 0.25) shape=8\n",
       false, 0},
      {"two managers",
       "global root @root = Multiply(wake0, 0.5)\n"
       "global fx = Add(mixer0, mgr2)\n"
       "global mgr2 = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8\n",
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(patchWith(c.lines));
    const EffectChain* chain = effectChainOf(node("mgr"));
    ASSERT_EQ(chain != nullptr, c.found);
    if (chain != nullptr) {
      EXPECT_EQ(chain->wake, node("wake0"));
      EXPECT_EQ(chain->top, node("fx"));
      EXPECT_EQ(chain->controllerInstruments, c.controllerInstruments);
    }
    synthShutdown();
  }
}

}  // namespace
}  // namespace synth
