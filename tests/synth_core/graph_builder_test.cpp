// Graph building on small fixture patches: sharing, per-voice copies, lazily
// built globals, release, and the start-up check of bad patch words.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "synth/dsp_math.h"
#include "synth/node_types.h"
#include "synth/patch_check.h"
#include "tests/synth_core/synth_fixture.h"

namespace synth {
namespace {

// Keyed by node address and shared by the whole test program, so a test clears it before counting;
// a later node may reuse an old address.
std::map<const SynthNode*, int> evaluations;

// Counts calls that pass the memo, then runs the type's own routine.
void countingProcess(SynthNode* node) {
  // The test has to come before the delegated call, since by the time that returns lastTick
  // matches sampleTick and the evaluation would go uncounted.
  if (node->lastTick != sampleTick) ++evaluations[node];
  // Goes through the type table because node->process points back to this function and would
  // recurse without end.
  nodeTypes.process[node->type](node);
}

using GraphBuilding = SynthFixture;

TEST_F(GraphBuilding, SharedNodeIsComputedOncePerSample) {
  load(R"(
    global root @root = Add(twice, thrice)
    global twice = Multiply(shared, 2)
    global thrice = Multiply(shared, 3)
    global shared = Add(1, 2)
  )");
  evaluations.clear();
  node("shared")->process = countingProcess;
  for (int i = 0; i < 3; ++i) step();
  // Both parents ask for the node in every sample, six calls in all, but only the first of each
  // pair gets past the memo.
  EXPECT_EQ(evaluations[node("shared")], 3);
  // (1 + 2) x 2 + (1 + 2) x 3 = 15.
  EXPECT_EQ(leftOf(node("root")->output), 15.0);
  EXPECT_EQ(node("twice")->inputs[0], node("thrice")->inputs[0]);
}

// Nothing under the root leads to the voice, so tests build it by hand. The reuse of body and gain
// gives per-voice nodes several parents, and lfo is a global that only a voice build can reach.
constexpr const char* kVoicePatch = R"(
  global root @root = Multiply(1, 1)
  global lfo = Add(0.25, 0.5)          # global, reached only from the voice
  voice tone = VoiceOutput(body, body, gain)
  voice body = Multiply(gain, lfo)     # used twice by tone: one node per voice
  voice gain = Multiply(0.5, lfo)
)";

TEST_F(GraphBuilding, VoiceBuildsCopyPerVoiceNodesAndShareGlobals) {
  load(kVoicePatch);
  EXPECT_EQ(nodeTable[word("lfo")], nullptr) << "not reachable from the root: built on first use";
  // Each build runs under its own serial. Within one serial a per-voice word must resolve to a
  // single node; under the next it must get a fresh one.
  voiceSerial = 1;
  SynthNode* first = buildNode(word("tone"), BuildMode::kPerVoice);
  SynthNode* lfo = nodeTable[word("lfo")];
  ASSERT_NE(lfo, nullptr);
  EXPECT_EQ(lfo->isGlobal, 1);
  voiceSerial = 2;
  SynthNode* second = buildNode(word("tone"), BuildMode::kPerVoice);
  EXPECT_NE(first, second);
  for (SynthNode* root : {first, second}) {
    EXPECT_EQ(root->inputs[0], root->inputs[1]) << "a per-voice node reached twice in one build is one node";
    // The gain that tone reads directly is the same node that body reads as its first input.
    EXPECT_EQ(root->inputs[2], root->inputs[0]->inputs[0]);
    EXPECT_EQ(root->inputs[0]->inputs[1], lfo);
    EXPECT_EQ(root->isGlobal, 0);
  }
  EXPECT_NE(first->inputs[0], second->inputs[0]);
  EXPECT_NE(first->inputs[2], second->inputs[2]);
  EXPECT_EQ(nodeTable[word("lfo")], lfo) << "created once";
}

TEST_F(GraphBuilding, ReleaseFreesEachPerVoiceNodeOnceAndNoGlobal) {
  load(kVoicePatch);
  voiceSerial = 1;
  // This first build runs before the count is taken; otherwise the global's block would be counted
  // with the second voice and the difference would be 4, not 3.
  buildNode(word("tone"), BuildMode::kPerVoice);  // creates the lazy global
  const int64_t before = liveBlockCount();
  voiceSerial = 2;
  SynthNode* root = buildNode(word("tone"), BuildMode::kPerVoice);
  EXPECT_EQ(liveBlockCount() - before, 3) << "tone, body, gain";
  // Release only puts blocks on the free stack. Body and gain are each reached by two paths, so
  // pushing once per path would give more than 3 entries and a double free on draining.
  freeVoiceGraph(root);
  EXPECT_EQ(freeStackCount(), 3);
  EXPECT_EQ(liveBlockCount() - before, 3) << "nothing is freed before the sample ends";
  drainFreeStack();
  EXPECT_EQ(liveBlockCount(), before);
  // Reads the global after the drain, when a wrongly released block would already be gone.
  EXPECT_EQ(nodeTable[word("lfo")]->isGlobal, 1);
}

TEST_F(GraphBuilding, NodeWithoutInputsPointsParamsAfterItsHeader) {
  assemble(R"(
    global root @root = Sampler(pick, 0, 0, 0, 0, 0, 0) loop
    global pick = SampleSelect() sample=7
  )");
  // Start-up is done step by step here: type tables, node tables and constants come first, then
  // the graph is built from the root.
  buildNodeTypeTables();
  allocateNodeTables(graph_);
  expandDspConstants();
  // A mono constant takes two words, hence the step of 2. The patch has no stereo constants, so
  // the loop can stop at stereoBase.
  for (uint32_t w = graph_.constBase; w < graph_.stereoBase; w += 2) createNode(kConstant, 1, w, true);
  SynthNode* root = buildNode(kRootWord, BuildMode::kGlobal);
  SynthNode* pick = root->inputs[0];
  // With no inputs, the field word directly follows the one-word header, so params is the node's
  // word plus 1.
  EXPECT_EQ(pick->params, &graph_.words[word("pick") + 1]);
  EXPECT_EQ(flagWord(pick), 7);
  EXPECT_EQ(flagWord(root), 8);
}

TEST_F(GraphBuilding, ConstantsAndStereoConstants) {
  load(R"(
    global root @root = Multiply(1, (0.25, -0.5))
  )");
  // The mono 1 feeds both lanes, so each lane of the stereo constant comes through unchanged.
  step();
  EXPECT_EQ(leftOf(node("root")->output), 0.25);
  EXPECT_EQ(rightOf(node("root")->output), -0.5);
}

struct BadPatchCase {
  const char* what;
  std::function<void(std::vector<uint16_t>&, uint32_t constBase)> mutate;
  const char* message;
};

// The mutations rely on the word layout of this source: root's header is word 0 with inputs at 1
// and 2, ctl has its header at 3, input at 4 and field word at 5, and gate's header is at 6.
// Reordering or resizing the nodes would make them hit other words.
TEST_F(GraphBuilding, StartUpRefusesWordsThatWouldIndexPastTables) {
  const std::string source = R"(
    global root @root = Mix(ctl, gate)
    global ctl = Controller(1) instrument=3 controller=4
    global gate = Multiply(ctl, 0.5)
  )";
  // Clearing the top bit of a header, as the mask 0x7FFF does, turns a global node into a
  // per-voice one.
  const BadPatchCase cases[] = {
      {"vacant type", [](auto& w, uint32_t) { w[0] = makeHeader(true, 2, 8); }, "vacant"},
      {"more than 16 inputs", [](auto& w, uint32_t) { w[0] = makeHeader(true, 17, kMix); }, "at most 16"},
      {"input beyond the patch", [](auto& w, uint32_t) { w[1] = 60000; }, "beyond the patch"},
      {"input inside a constant", [](auto& w, uint32_t c) { w[1] = static_cast<uint16_t>(c + 1); },
       "inside a constant"},
      {"controller slot 2048", [](auto& w, uint32_t) { w[5] = 2048; }, "below 2048"},
      {"global reads per-voice", [](auto& w, uint32_t) { w[3] &= 0x7FFF; }, "per-voice"},
      {"wrong input count", [](auto& w, uint32_t) { w[3] = makeHeader(true, 2, kController); }, "Controller with 2"},
      {"global voice reader", [](auto& w, uint32_t) { w[6] = makeHeader(true, 1, kVoiceGate); },
       "would read the current voice"},
  };
  assemble(source);
  for (const auto& k : cases) {
    // A fresh copy for each case keeps one mutation from masking or causing the next refusal.
    std::vector<uint16_t> words = patch_.words;
    k.mutate(words, patch_.constBase);
    PatchGraph bad = {words.data(), static_cast<uint32_t>(words.size()), patch_.constBase, patch_.stereoBase};
    std::string problem = synthInit(bad, nullptr);
    EXPECT_NE(problem.find(k.message), std::string::npos) << k.what << ": " << problem;
  }
  // The untouched patch must be accepted, which shows that the refusals come from the mutations
  // and not from the source.
  EXPECT_EQ(synthInit(graph_, nullptr), "");
}

TEST_F(GraphBuilding, StartUpRefusesVoicesThatCouldOverflowTheFreeStack) {
  // 64 voices + 32 steals per sample, each of n per-voice nodes: 96 n blocks.
  auto patchWithVoiceOf = [](int n) {
    // Each voice node reads the next and the last reads the constant 1, so all n are reachable
    // from v0 and belong to every voice.
    std::string s = "global root @root = Mix(mgr)\nglobal mgr = VoiceManager(v0, 0, 0, 0)\n";
    for (int i = 0; i < n; ++i) {
      s += "voice v" + std::to_string(i) + " = Add(" + (i + 1 < n ? "v" + std::to_string(i + 1) : "1") + ", 1)\n";
    }
    return s;
  };
  // The two sizes are neighbours on either side of the limit: 96 x 682 = 65472 blocks still fit,
  // 96 x 683 = 65568 do not.
  assemble(patchWithVoiceOf(682));  // 65,472 blocks
  EXPECT_EQ(synthInit(graph_, nullptr), "");
  // The accepted patch leaves the synth started, so it is shut down before the fixture's patch is
  // replaced.
  synthShutdown();
  assemble(patchWithVoiceOf(683));  // 65,568 blocks
  EXPECT_NE(synthInit(graph_, nullptr).find("free stack"), std::string::npos);
}

}  // namespace
}  // namespace synth
