// Graph building from patch words and release of per-voice sub-graphs. The
// global build runs on the main thread at start-up; voice builds and releases
// run on the render thread inside a voice manager's control tick.
#include "synth/graph_builder.h"

#include <cstring>

#include "synth/aligned_alloc.h"
#include "synth/flag_fields.h"
#include "synth/node_types.h"

namespace synth {

PatchGraph activePatch;
SynthNode** nodeTable;
uint32_t* buildStamps;
uint32_t voiceSerial;

int32_t liveCycleNoiseNodes;

namespace {

// RandomHold nodes that may not have drawn yet; a drawn one keeps its value.
constexpr int kMaxWatchedHolds = 64;
SynthNode* watchedHolds[kMaxWatchedHolds];
int watchedHoldCount;
bool watchOverflowed;

// Forgets the holds that have drawn.
void pruneHolds() {
  for (int i = 0; i < watchedHoldCount; ++i) {
    if (!isZero(watchedHolds[i]->output)) watchedHolds[i--] = watchedHolds[--watchedHoldCount];
  }
}

void watchNoise(SynthNode* node) {
  if (drawsNoiseAtCycles(node->type, flagWord(node))) ++liveCycleNoiseNodes;
  if (node->type != kRandomHold) return;
  if (watchedHoldCount == kMaxWatchedHolds) pruneHolds();
  if (watchedHoldCount == kMaxWatchedHolds) {
    watchOverflowed = true;  // one unwatched: no later answer can be sure
    return;
  }
  watchedHolds[watchedHoldCount++] = node;
}

void unwatchNoise(const SynthNode* node) {
  if (drawsNoiseAtCycles(node->type, flagWord(node))) --liveCycleNoiseNodes;
  if (node->type != kRandomHold) return;
  for (int i = 0; i < watchedHoldCount; ++i) {
    if (watchedHolds[i] == node) watchedHolds[i--] = watchedHolds[--watchedHoldCount];
  }
}

}  // namespace

bool everyHoldDrawn() {
  pruneHolds();
  return watchedHoldCount == 0 && !watchOverflowed;
}

void allocateNodeTables(const PatchGraph& patch) {
  liveCycleNoiseNodes = 0;
  watchedHoldCount = 0;
  watchOverflowed = false;
  activePatch = patch;
  nodeTable = static_cast<SynthNode**>(alignedAlloc(sizeof(SynthNode*) * patch.wordCount));
  buildStamps = static_cast<uint32_t*>(alignedAlloc(sizeof(uint32_t) * patch.wordCount));
}

namespace {

float floatAt(uint32_t word) {
  uint32_t bits =
      static_cast<uint32_t>(activePatch.words[word]) | (static_cast<uint32_t>(activePatch.words[word + 1]) << 16);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool isConstantWord(uint32_t w) { return w >= activePatch.constBase; }

// Creates the node for the header at w and builds its inputs in the given mode.
SynthNode* buildFromHeader(uint32_t w, uint16_t header, BuildMode mode) {
  const int n = headerInputCount(header);
  SynthNode* node = createNode(headerType(header), n, w, mode == BuildMode::kGlobal);
  for (int k = 0; k < n; ++k) node->inputs[k] = buildNode(activePatch.words[w + 1 + k], mode);
  node->params = &activePatch.words[w + 1 + n];
  watchNoise(node);
  return node;
}

}  // namespace

SynthNode* createNode(int type, int inputCount, uint32_t wordIndex, bool isGlobal) {
  auto* node = static_cast<SynthNode*>(alignedAlloc(sizeof(SynthNode)));
  if (type == kConstant) {
    double left = floatAt(wordIndex);
    double right = inputCount == 2 ? static_cast<double>(floatAt(wordIndex + 2)) : left;
    node->output = pairOf(left, right);
  }
  nodeTable[wordIndex] = node;
  node->isGlobal = isGlobal ? 1 : 0;
  node->process = nodeTypes.process[type];
  node->init = nodeTypes.init[type];
  node->wordIndex = static_cast<int32_t>(wordIndex);
  node->inputCount = inputCount;
  node->type = type;
  if (node->init != nullptr) node->init(node);
  return node;
}

SynthNode* buildNode(uint32_t w, BuildMode mode) {
  if (mode == BuildMode::kPerVoice) {
    if (isConstantWord(w) || buildStamps[w] == voiceSerial) return nodeTable[w];
    buildStamps[w] = voiceSerial;
    const uint16_t header = activePatch.words[w];
    if (!headerIsGlobal(header)) return buildFromHeader(w, header, BuildMode::kPerVoice);
    return buildNode(w, BuildMode::kGlobal);
  }
  const bool isConstant = isConstantWord(w);
  if (isConstant || headerIsGlobal(activePatch.words[w])) {
    if (nodeTable[w] != nullptr) return nodeTable[w];
  }
  if (isConstant) return nullptr;  // constants are created before the global build
  const uint16_t header = activePatch.words[w];
  if (headerIsGlobal(header)) return buildFromHeader(w, header, BuildMode::kGlobal);
  return nullptr;  // a per-voice node seen from the global build: slot stays empty
}

void freeVoiceGraph(SynthNode* node) {
  if (node == nullptr || node->isGlobal == 1) return;
  node->isGlobal = 1;  // released: a second path to it in this walk stops here
  unwatchNoise(node);
  if (node->buffer != nullptr) pushFree(node->buffer);
  for (int k = 0; k < node->inputCount; ++k) freeVoiceGraph(node->inputs[k]);
  pushFree(node);
}

}  // namespace synth
