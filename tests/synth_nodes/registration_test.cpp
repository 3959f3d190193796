// Every type of these families is in the type tables, and exactly the types
// with line buffers have an init routine, which hands them a zero-filled,
// aligned block of the size their lines need.
#include <gtest/gtest.h>

#include <cstring>

#include "harness/node_rig.h"
#include "synth/dsp_math.h"
#include "synth/flag_fields.h"
#include "synth/node_types.h"
#include "synth/stereo_pair.h"

namespace synth::test {
namespace {

TEST(Registration, FamiliesFillTheirTypeNumbers) {
  resetEngine();
  for (int type : {kLfo, kOscillator, kEnvelope, kBiquad, kStateVariableFilter, kDcBlocker, kSoftClip, kSaturator,
                   kDelay, kEcho, kReverb, kWaveguide})
    EXPECT_TRUE(isTypeAvailable(type)) << kNodeTypeInfo[type].name;
}

TEST(Registration, LineBufferTypesGetZeroFilledBlocksOfTheirSize) {
  resetEngine();
  // Bytes of each type's buffer in the units its lines use: four seconds of
  // stereo frames for the delay lines; the reverberator's twelve 1,640-frame
  // regions, a block the voice pool, the equalizer and the waveguide's two
  // lines share the size of.
  constexpr uint32_t kFourSeconds = 4 * 44100 * sizeof(StereoPair);
  constexpr uint32_t kTwelveRegions = 12 * 1640 * sizeof(StereoPair);
  auto expectedBytes = [&](int type) -> uint32_t {
    switch (type) {
      case kDelay:
      case kEcho:
        return kFourSeconds;
      case kVoiceManager:
      case kReverb:
      case kGraphicEq:
      case kWaveguide:
        return kTwelveRegions;
      default:
        return 0;
    }
  };
  EXPECT_EQ(kFourSeconds, 2822400u);
  EXPECT_EQ(kTwelveRegions, 314880u);
  for (int type = 0; type < kNodeTypeCount; ++type) {
    if (!isTypeAvailable(type)) continue;
    const char* name = kNodeTypeInfo[type].name;
    const uint32_t bytes = expectedBytes(type);
    EXPECT_EQ(kNodeTypeInfo[type].bufferBytes, bytes) << name;
    EXPECT_EQ(nodeTypes.init[type] != nullptr, bytes > 0) << name;
    if (bytes == 0 || type == kVoiceManager) continue;
    NodeRig rig(type, {});
    ASSERT_NE(rig.node->buffer, nullptr) << name;
    auto* block = static_cast<unsigned char*>(rig.node->buffer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << name;
    EXPECT_TRUE(block[0] == 0 && std::memcmp(block, block + 1, bytes - 1) == 0) << name << " is not zero-filled";
    // The whole block is the node's: its last line frame can be written
    // (the address sanitizer build catches a shorter block).
    block[bytes - 1] = 1;
  }
}

// Voice blocks rely on the catalog's noise facts: a type that draws noise
// after its first control period without saying so would change the song's
// bits in a block. Every type runs four periods on constant inputs (0.37, a
// fast phase for the oscillator; 0, a zero range for the random hold), with
// flag word 0 and the smooth-random shape; noise drawn after the first
// period must be what its facts allow.
TEST(Registration, NoiseAfterTheFirstPeriodIsInTheCatalog) {
  resetEngine();
  for (int type = 0; type < kNodeTypeCount; ++type) {
    if (!isTypeAvailable(type) || type == kVoiceManager || type == kConstant) continue;
    const char* name = kNodeTypeInfo[type].name;
    const int inputs = kNodeTypeInfo[type].inputs == kAnyInputs ? 2 : kNodeTypeInfo[type].inputs;
    for (double value : {0.37, 0.0}) {
      for (uint16_t flags : {uint16_t{0}, kSmoothRandomShape}) {
        NodeRig rig(type, std::vector<StereoPair>(static_cast<size_t>(inputs), both(value)), flags);
        rig.noteOn(0.01);
        rig.run(kControlPeriod);
        const NoiseState before = noiseState;
        rig.run(3 * kControlPeriod);
        const bool drew = noiseState.laneA != before.laneA || noiseState.laneB != before.laneB;
        const bool cycles = drawsNoiseAtCycles(type, flags);
        const bool whileZero = (kNodeTypeInfo[type].facts & kNoiseWhileZero) != 0 && isZero(rig.node->output);
        EXPECT_TRUE(!drew || cycles || whileZero) << name << " with inputs " << value << " and flags " << flags;
        // The oscillator's fast phase starts a cycle every few samples: the check sees draws.
        if (type == kOscillator && cycles && value > 0) {
          EXPECT_TRUE(drew) << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace synth::test
