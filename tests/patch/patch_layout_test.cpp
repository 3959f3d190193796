// The shipped patch's fixed facts, read from its assembled words: the root,
// wake and mixer positions, the manager table, the template roots, the
// constant pool; and the nodes its start-up build and first voices create.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "synth/aligned_alloc.h"
#include "synth/builtin_patch.h"
#include "synth/graph_builder.h"
#include "synth/node_catalog.h"
#include "synth/synth_init.h"

namespace synth {
namespace {

const PatchGraph& patch = kBuiltinPatch;

uint16_t word(uint32_t w) { return patch.words[w]; }
float floatAt(uint32_t w) {
  const uint32_t bits = word(w) | (static_cast<uint32_t>(word(w + 1)) << 16);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
// Value of a mono constant input (both lanes equal).
float monoInput(uint32_t inputWord) {
  EXPECT_GE(inputWord, patch.constBase);
  EXPECT_LT(inputWord, patch.stereoBase) << "expected a mono constant";
  return floatAt(inputWord);
}
uint32_t input(uint32_t node, int k) { return word(node + 1 + k); }

TEST(ShippedPatchLayout, RecordsTileTheNodeWordsAndInputsNameRecordsOrConstants) {
  EXPECT_EQ(patch.wordCount, 2370u);
  EXPECT_EQ(patch.constBase, 1744u);
  // Walk the node records from word 0: each is a header, its inputs and its
  // type's parameter words, and the records end exactly at the constant pool.
  // Zero words between records are unused (no record has zero inputs).
  std::set<uint32_t> records;
  std::vector<uint32_t> inputs;
  uint32_t w = 0;
  while (w < patch.constBase) {
    if (word(w) == 0) {
      ++w;
      continue;
    }
    const int type = headerType(word(w));
    const NodeTypeInfo* info = nodeTypeInfo(type);
    ASSERT_NE(info, nullptr) << "word " << w << " names no node type";
    const int count = headerInputCount(word(w));
    if (info->inputs == kAnyInputs) {
      EXPECT_TRUE(count >= 1 && count <= 16) << info->name << " at " << w;
    } else {
      EXPECT_EQ(count, info->inputs) << info->name << " at " << w;
    }
    records.insert(w);
    for (int k = 0; k < count; ++k) inputs.push_back(input(w, k));
    w += 1 + count + info->paramWords;
  }
  EXPECT_EQ(w, patch.constBase) << "the last record runs into the constant pool";
  // Every input names a record or a constant's first word, and every constant
  // of the pool is read by some input: 131 mono and 91 stereo constants.
  std::set<uint32_t> mono, stereo;
  for (uint32_t in : inputs) {
    ASSERT_LT(in, patch.wordCount);
    if (in < patch.constBase) {
      EXPECT_EQ(records.count(in), 1u) << "input " << in << " is inside a record";
    } else if (in < patch.stereoBase) {
      EXPECT_EQ((in - patch.constBase) % 2, 0u) << "input " << in << " is inside a mono constant";
      mono.insert(in);
    } else {
      EXPECT_EQ((in - patch.stereoBase) % 4, 0u) << "input " << in << " is inside a stereo constant";
      stereo.insert(in);
    }
  }
  EXPECT_EQ(mono.size(), 131u);
  EXPECT_EQ(stereo.size(), 91u);
  EXPECT_EQ(patch.stereoBase, patch.constBase + 2 * 131);
  EXPECT_EQ(patch.wordCount, patch.stereoBase + 4 * 91);
}

TEST(ShippedPatchLayout, RootWakeNodesAndMixers) {
  EXPECT_EQ(word(0), makeHeader(true, 2, kMultiply));
  EXPECT_EQ(headerType(word(input(0, 0))), kSum) << "root = master Sum x 0.5";
  EXPECT_EQ(monoInput(input(0, 1)), 0.5f);
  EXPECT_EQ(headerInputCount(word(input(0, 0))), 8);

  const float wakeGain[16] = {0.1015625f, 1.0f, 0.3125f, 0.125f, 0.34375f,   0.1796875f, 0.203125f, 0.5f,
                              0.28125f,   0.5f, 0.5f,    0.5f,   0.3359375f, 0.2265625f, 0.234375f, 0.5f};
  uint32_t mixer = kFirstMixerWord;
  for (int a = 0; a < 16; ++a) {
    SCOPED_TRACE(a);
    const uint32_t w = wakeWord(a);
    EXPECT_EQ(word(w), makeHeader(true, 2, kWake));
    EXPECT_EQ(monoInput(input(w, 1)), wakeGain[a]);
    // The mixer of instrument a lies where note delivery looks for it.
    EXPECT_EQ(mixerWord(patch, a), mixer);
    EXPECT_EQ(headerType(word(mixer)), kMix);
    EXPECT_TRUE(headerIsGlobal(word(mixer)));
    EXPECT_EQ(headerInputCount(word(mixer)), a == 7 ? 3 : 1);
    for (int k = 0; k < headerInputCount(word(mixer)); ++k) {
      EXPECT_EQ(headerType(word(input(mixer, k))), kVoiceManager);
    }
    mixer += 1 + headerInputCount(word(mixer));
  }
}

// Type of the node at a word, and the node an input names.
int typeAt(uint32_t w) { return headerType(word(w)); }

TEST(ShippedPatchLayout, MasterAndSendBusWiring) {
  const uint32_t master = input(0, 0);
  const uint32_t ducked = input(master, 1), direct4 = input(master, 2);
  const uint32_t branches[8] = {wakeWord(15), ducked,       direct4,     wakeWord(8),
                                wakeWord(13), wakeWord(12), wakeWord(9), wakeWord(7)};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(input(master, k), branches[k]) << "branch " << k + 1;
  // The second copy of instrument 4, uncompressed.
  EXPECT_EQ(typeAt(direct4), kMultiply);
  EXPECT_EQ(input(direct4, 0), wakeWord(4));
  EXPECT_EQ(monoInput(input(direct4, 1)), 0.296875f);
  // The compressor keyed by instrument 1 over instruments 0, 1, the send bus, 2 and 10.
  EXPECT_EQ(typeAt(ducked), kDynamics);
  EXPECT_EQ(input(ducked, 1), wakeWord(1));
  const float dynamics[4] = {0.609375f, -0.15625f, 0.015625f, 0.390625f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(monoInput(input(ducked, 2 + k)), dynamics[k]);
  const uint32_t duckBus = input(ducked, 0);
  ASSERT_EQ(headerInputCount(word(duckBus)), 5);
  const uint32_t sendOut = input(duckBus, 2);
  const uint32_t duckInputs[5] = {wakeWord(0), wakeWord(1), sendOut, wakeWord(2), wakeWord(10)};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(input(duckBus, k), duckInputs[k]);
  // Send bus plus its echo of its pre-delayed copy.
  EXPECT_EQ(typeAt(sendOut), kAdd);
  const uint32_t sendBus = input(sendOut, 0), echo = input(sendOut, 1);
  EXPECT_EQ(typeAt(echo), kEcho);
  EXPECT_EQ(typeAt(input(echo, 0)), kDelay);
  EXPECT_EQ(input(input(echo, 0), 0), sendBus);
  const int sends[6] = {3, 4, 5, 6, 11, 14};
  ASSERT_EQ(headerInputCount(word(sendBus)), 6);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(input(sendBus, k), wakeWord(sends[k]));
}

TEST(ShippedPatchLayout, InstrumentEffectsSitBetweenMixerAndWake) {
  // Type of the node feeding each wake node: the mixer or the last effect.
  const int lastStage[16] = {kMix, kBiquad,    kReverb, kMix, kMix,       kMix,       kMix, kMix,
                             kMix, kDcBlocker, kMix,    kMix, kDcBlocker, kDcBlocker, kMix, kMix};
  uint32_t mixer = kFirstMixerWord;
  for (int a = 0; a < 16; ++a) {
    SCOPED_TRACE(a);
    uint32_t stage = input(wakeWord(a), 0);
    EXPECT_EQ(typeAt(stage), lastStage[a]);
    // Following input 0 back from the wake node reaches the instrument's own mixer.
    for (int hops = 0; stage != mixer && hops < 8; ++hops) stage = input(stage, 0);
    EXPECT_EQ(stage, mixer);
    mixer += 1 + headerInputCount(word(mixer));
  }
}

// One row per voice manager in mixer order: instrument, keys, voices, bend,
// glide, template root word.
struct ManagerRow {
  int instrument, low, high, voices;
  float bend, glide;
  uint32_t templateWord;
};
constexpr ManagerRow kManagers[] = {
    {0, 0, 127, 64, 0, 0, 211},         {1, 0, 127, 64, 0, 0, 215},        {2, 0, 127, 64, 0, 0, 219},
    {3, 0, 127, 64, 0, 0, 223},         {4, 0, 127, 8, 0, 0.140625f, 227}, {5, 0, 127, 8, 0, 0, 231},
    {6, 0, 127, 8, 0, 0.2578125f, 235}, {7, 62, 62, 8, 0, 0, 271},         {7, 60, 60, 8, 0, 0, 239},
    {7, 59, 59, 8, 0, 0, 275},          {8, 0, 127, 8, 0, 0, 243},         {9, 0, 127, 8, -0.09375f, 0, 267},
    {10, 0, 127, 8, 0, 0, 247},         {11, 0, 127, 8, 0, 0, 251},        {12, 0, 127, 8, -0.09375f, 0, 255},
    {13, 0, 127, 8, -0.09375f, 0, 279}, {14, 0, 127, 8, 0, 0, 259},        {15, 0, 127, 8, 0, 0, 263},
};

TEST(ShippedPatchLayout, VoiceManagerTableAndTemplateRoots) {
  uint32_t mixer = kFirstMixerWord;
  size_t row = 0;
  for (int a = 0; a < 16; ++a) {
    for (int k = 0; k < headerInputCount(word(mixer)); ++k, ++row) {
      ASSERT_LT(row, std::size(kManagers));
      const ManagerRow& m = kManagers[row];
      SCOPED_TRACE(row);
      const uint32_t mgr = input(mixer, k);
      EXPECT_EQ(m.instrument, a);
      EXPECT_EQ(word(mgr), makeHeader(true, 4, kVoiceManager));
      EXPECT_EQ(input(mgr, 0), m.templateWord);
      EXPECT_EQ(monoInput(input(mgr, 1)), m.bend);
      EXPECT_EQ(monoInput(input(mgr, 2)), m.glide);
      EXPECT_EQ(monoInput(input(mgr, 3)), 0.140625f);
      EXPECT_EQ(word(mgr + 5) & 0xFF, m.low);
      EXPECT_EQ(word(mgr + 5) >> 8, m.high);
      EXPECT_EQ(64 >> ((word(mgr + 6) >> 13) & 3), m.voices);
      // Every template root is a per-voice VoiceOutput; the eighteen lie back to back.
      EXPECT_EQ(word(m.templateWord), makeHeader(false, 3, kVoiceOutput));
    }
    mixer += 1 + headerInputCount(word(mixer));
  }
  EXPECT_EQ(row, std::size(kManagers));
}

class ShippedPatchBuild : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(synthInit(patch, nullptr), ""); }
  void TearDown() override { synthShutdown(); }
  static int globalNodes() {
    int n = 0;
    for (uint32_t w = 0; w < patch.constBase; ++w) n += nodeTable[w] != nullptr && nodeTable[w]->isGlobal ? 1 : 0;
    return n;
  }
};

TEST_F(ShippedPatchBuild, StartUpThenFirstVoicesCreateTheSharedGlobals) {
  int constants = 0;
  for (uint32_t w = patch.constBase; w < patch.wordCount; ++w) constants += nodeTable[w] != nullptr ? 1 : 0;
  EXPECT_EQ(constants, 222);
  EXPECT_EQ(globalNodes(), 80);

  std::set<uint32_t> before;
  for (uint32_t w = 0; w < patch.constBase; ++w) {
    if (nodeTable[w] != nullptr) before.insert(w);
  }
  // Voices stay built while the table is read: a released voice's nodes are
  // marked global and freed.
  std::vector<SynthNode*> voices;
  for (const ManagerRow& m : kManagers) {
    ++voiceSerial;
    voices.push_back(buildNode(m.templateWord, BuildMode::kPerVoice));
  }
  int lfos = 0, products = 0;
  std::set<std::pair<int, int>> controllers;
  int controllerNodes = 0;
  for (uint32_t w = 0; w < patch.constBase; ++w) {
    const SynthNode* n = nodeTable[w];
    if (n == nullptr || !n->isGlobal || before.count(w) != 0) continue;
    lfos += n->type == kLfo;
    products += n->type == kProduct;
    if (n->type == kController) {
      ++controllerNodes;
      controllers.insert({n->params[0] / 128, n->params[0] % 128});
    }
  }
  EXPECT_EQ(globalNodes(), 80 + 25);
  EXPECT_EQ(lfos, 5);
  EXPECT_EQ(products, 2);
  EXPECT_EQ(controllerNodes, 18);
  // Instrument 13 reads controller 10 twice (level and cutoff): the song sends it no 11.
  const std::set<std::pair<int, int>> expected = {{2, 10}, {2, 11}, {3, 7},  {3, 8},   {4, 10}, {4, 11},
                                                  {4, 13}, {6, 10}, {8, 10}, {8, 11},  {8, 12}, {8, 13},
                                                  {9, 10}, {9, 11}, {9, 12}, {12, 10}, {13, 10}};
  EXPECT_EQ(controllers, expected);
  for (SynthNode* v : voices) freeVoiceGraph(v);
  drainFreeStack();
}

TEST_F(ShippedPatchBuild, SnareVoiceBuildsItsOwnCopyOfTheKickVoice) {
  ++voiceSerial;
  SynthNode* snare = buildNode(271, BuildMode::kPerVoice);
  SynthNode* kickCopy = nodeTable[215];
  ASSERT_NE(kickCopy, nullptr);
  EXPECT_EQ(buildStamps[215], voiceSerial) << "template 215 rebuilt inside the snare voice";
  EXPECT_EQ(kickCopy->isGlobal, 0);
  // The expander (the snare's signal) takes the kick copy as its detector.
  const SynthNode* expander = snare->inputs[0];
  EXPECT_EQ(expander->type, kDynamics);
  EXPECT_EQ(expander->inputs[1], kickCopy);
  freeVoiceGraph(snare);
  drainFreeStack();
}

}  // namespace
}  // namespace synth
