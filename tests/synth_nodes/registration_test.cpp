// Every type of these families is in the type tables, and the types with line
// buffers get their zero-filled block from the shared init.
#include <gtest/gtest.h>

#include <cstring>

#include "node_rig.h"
#include "synth/node_types.h"

namespace synth::test {
namespace {

TEST(Registration, FamiliesFillTheirTypeNumbers) {
  resetEngine();
  const struct {
    int type;
    uint32_t bufferBytes;
  } cases[] = {
      {kLfo, 0},         {kOscillator, 0},     {kEnvelope, 0},  {kBiquad, 0},      {kStateVariableFilter, 0},
      {kDcBlocker, 0},   {kSoftClip, 0},       {kSaturator, 0}, {kDelay, 2822400}, {kEcho, 2822400},
      {kReverb, 314880}, {kWaveguide, 314880},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(isTypeAvailable(c.type)) << kNodeTypeInfo[c.type].name;
    EXPECT_EQ(nodeTypes.init[c.type] != nullptr, c.bufferBytes > 0) << kNodeTypeInfo[c.type].name;
    EXPECT_EQ(kNodeTypeInfo[c.type].bufferBytes, c.bufferBytes) << kNodeTypeInfo[c.type].name;
    if (c.bufferBytes == 0) continue;
    NodeRig rig(c.type, {});
    ASSERT_NE(rig.node->buffer, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(rig.node->buffer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 16, 0u);
    EXPECT_TRUE(bytes[0] == 0 && std::memcmp(bytes, bytes + 1, c.bufferBytes - 1) == 0);
  }
}

}  // namespace
}  // namespace synth::test
