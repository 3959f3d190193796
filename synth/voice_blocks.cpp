// The checks behind voice blocks: the per-sample read count of each Wake node
// (from the patch words, at start-up) with its worst-case fall over a control
// period, and the walk that tells whether a voice's sub-graph runs on its own.
#include "synth/voice_blocks.h"

#include <utility>
#include <vector>

#include "synth/dsp_math.h"
#include "synth/flag_fields.h"
#include "synth/global_schedule.h"
#include "synth/graph_builder.h"
#include "synth/song_format.h"

namespace synth {

bool voiceBlocksOn;
bool voiceBlocksAllowed = true;
uint64_t voiceBlocksRendered;
uint64_t voiceChainPeriods;
thread_local constinit PullGuard pullGuard = {};

namespace {

// A Wake node of the global graph and the factor by which its level can at
// most fall over one control period.
struct WakeGuard {
  const SynthNode* wake;
  double worstFall;
};
constexpr int kMaxWakeGuards = 64;
WakeGuard wakeGuards[kMaxWakeGuards];
int wakeGuardCount;

// Per patch word of a global node: the word of the one voice manager whose
// voice template alone reaches it; kShared when the global graph or two
// managers' templates reach it, kUnclaimed when no template does.
constexpr int32_t kShared = -1;
constexpr int32_t kUnclaimed = -2;
std::vector<int32_t> privateOwner;
bool sharedGlobals;

// The instruments' private effect chains and the manager each ends at.
struct ChainEntry {
  const SynthNode* manager;
  EffectChain chain;
};
ChainEntry chains[kInstrumentCount];
int chainCount;

// A global type a chain may hold: it reads its inputs in every sample and
// draws no noise after its first control tick.
bool chainType(int type, uint16_t flag) {
  if (type == kWake || type == kVoiceManager || type >= kConstant) return false;
  if ((kNodeTypeInfo[type].facts & (kReadsSometimes | kNoiseWhileZero)) != 0) return false;
  return !drawsNoiseAtCycles(type, flag) && !readsCurrentVoice(type, flag);
}

// Finds the private chain below the Wake at word `wake`, from the read
// counts of the walk in prepareVoiceBlocks. False when there is none.
bool planChain(const PatchGraph& patch, uint32_t wake, const std::vector<uint8_t>& seen,
               const std::vector<uint8_t>& unbounded, ChainEntry* entry) {
  const uint32_t top = patch.words[wake + 1];
  if (top >= patch.constBase) return false;
  std::vector<uint8_t> inChain(patch.wordCount, 0);
  std::vector<uint32_t> todo = {top}, members;
  uint32_t manager = UINT32_MAX;
  entry->chain.controllerInstruments = 0;
  while (!todo.empty()) {
    const uint32_t w = todo.back();
    todo.pop_back();
    if (w >= patch.constBase || inChain[w] != 0) continue;
    const uint16_t header = patch.words[w];
    if (!headerIsGlobal(header) || unbounded[w] != 0) return false;
    inChain[w] = 1;
    const int type = headerType(header);
    const int n = headerInputCount(header);
    if (type == kVoiceManager) {
      if (manager != UINT32_MAX) return false;
      manager = w;
      continue;  // its own checks cover its inputs
    }
    const uint16_t flag = kNodeTypeInfo[type].paramWords > 0 ? patch.words[w + 1 + n] : 0;
    if (!chainType(type, flag) || members.size() == kMaxChainNodes) return false;
    if (type == kController) entry->chain.controllerInstruments |= 1u << (flag >> 7);
    members.push_back(w);
    for (int k = 0; k < n; ++k) todo.push_back(patch.words[w + 1 + k]);
  }
  if (manager == UINT32_MAX || manager == top) return false;
  // Nothing outside the chain reads into it, but the Wake reading its top.
  for (uint32_t r = 0; r < patch.constBase; ++r) {
    const uint16_t header = patch.words[r];
    if ((seen[r] & 1) == 0 || !headerIsGlobal(header) || inChain[r] != 0) continue;
    const bool isManager = headerType(header) == kVoiceManager;  // its input 0 is its voice template
    for (int k = isManager ? 1 : 0; k < headerInputCount(header); ++k) {
      const uint32_t in = patch.words[r + 1 + k];
      if (in < patch.wordCount && inChain[in] != 0 && !(r == wake && in == top && k == 0)) return false;
    }
  }
  entry->manager = nodeTable[manager];
  entry->chain.wake = nodeTable[wake];
  entry->chain.top = nodeTable[top];
  for (size_t i = 0; i < members.size(); ++i) entry->chain.nodes[i] = nodeTable[members[i]];
  entry->chain.nodes[members.size()] = nullptr;
  for (size_t i = 0; i < members.size(); ++i) {
    if (entry->chain.nodes[i] == nullptr) return false;
  }
  return entry->manager != nullptr && entry->chain.wake != nullptr;
}

// Global node types a voice block may compute on behalf of its voices: memo
// types that read their inputs in every sample, draw no noise after their
// first control tick and read no voice (the catalog's facts).
bool privateGlobalType(const SynthNode* node) {
  if (node->type == kVoiceManager || node->type == kController || node->type >= kConstant) return false;
  if ((kNodeTypeInfo[node->type].facts & (kReadsSometimes | kNoiseWhileZero)) != 0) return false;
  return !drawsNoiseAtCycles(node->type, flagWord(node)) && !readsCurrentVoice(node->type, flagWord(node));
}

}  // namespace

void prepareVoiceBlocks(const PatchGraph& patch) {
  forgetGlobalPlans();
  wakeGuardCount = 0;
  // reads[w]: input slots naming word w in global nodes the root reaches (the
  // render loop reads the root once); unbounded[w]: a voice template, a node
  // built only from one, or a RandomHold (read any number of times) names it.
  std::vector<int> reads(patch.wordCount, 0);
  std::vector<uint8_t> unbounded(patch.wordCount, 0);
  std::vector<uint8_t> seen(patch.wordCount, 0);  // bit 0: walked as global, bit 1: as part of a voice
  std::vector<std::pair<uint32_t, bool>> stack = {{kRootWord, false}};
  reads[kRootWord] = 1;
  while (!stack.empty()) {
    const auto [w, inVoice] = stack.back();
    stack.pop_back();
    const uint8_t bit = inVoice ? 2 : 1;
    if (w >= patch.constBase || (seen[w] & bit) != 0) continue;
    seen[w] |= bit;
    const uint16_t header = patch.words[w];
    if (!inVoice && !headerIsGlobal(header)) continue;  // never built from the global graph
    const int type = headerType(header);
    for (int k = 0; k < headerInputCount(header); ++k) {
      const uint32_t in = patch.words[w + 1 + k];
      if (in >= patch.wordCount) continue;
      const bool voiceSide = inVoice || (type == kVoiceManager && k == 0);
      if (voiceSide || type == kRandomHold) {
        unbounded[in] = 1;
      } else {
        ++reads[in];
      }
      stack.push_back({in, voiceSide});
    }
  }
  // Owners of the global nodes that only voice templates reach.
  privateOwner.assign(patch.wordCount, kUnclaimed);
  std::vector<uint32_t> walkedFrom(patch.wordCount, UINT32_MAX);
  for (uint32_t m = 0; m < patch.constBase; ++m) {
    const uint16_t header = patch.words[m];
    if ((seen[m] & 1) == 0 || !headerIsGlobal(header) || headerType(header) != kVoiceManager) continue;
    std::vector<uint32_t> todo = {patch.words[m + 1]};
    while (!todo.empty()) {
      const uint32_t w = todo.back();
      todo.pop_back();
      if (w >= patch.constBase || walkedFrom[w] == m) continue;
      walkedFrom[w] = m;
      const uint16_t h = patch.words[w];
      if (headerIsGlobal(h)) {
        const auto owner = static_cast<int32_t>(m);
        if ((seen[w] & 1) != 0 || (privateOwner[w] != kUnclaimed && privateOwner[w] != owner)) {
          privateOwner[w] = kShared;
        } else {
          privateOwner[w] = owner;
        }
      }
      for (int k = 0; k < headerInputCount(h); ++k) todo.push_back(patch.words[w + 1 + k]);
    }
  }
  sharedGlobals = false;
  for (uint32_t w = 0; w < patch.constBase; ++w) {
    if (privateOwner[w] == kShared && headerType(patch.words[w]) != kController) sharedGlobals = true;
  }
  chainCount = 0;
  for (int a = 0; a < kInstrumentCount; ++a) {
    const uint32_t wake = wakeWord(a);
    if (wake >= patch.constBase || (seen[wake] & 1) == 0 || headerType(patch.words[wake]) != kWake) continue;
    if (planChain(patch, wake, seen, unbounded, &chains[chainCount])) ++chainCount;
  }
  const double pole = leftOf(dspConst[kSlowPole]);
  if (!(pole > 0.0 && pole <= 1.0)) return;
  for (uint32_t w = 0; w < patch.constBase && wakeGuardCount < kMaxWakeGuards; ++w) {
    const SynthNode* node = nodeTable[w];
    if ((seen[w] & 1) == 0 || unbounded[w] != 0 || node == nullptr || node->type != kWake) continue;
    // One update is (level - m) x pole + m with m >= 0: under any rounding it
    // keeps at least level x pole x (1 - 2^-50); the last factor is a margin.
    double fall = 1.0 - 1e-9;
    for (uint32_t u = 0; u < kControlPeriod * static_cast<uint32_t>(reads[w]); ++u) fall *= pole * (1.0 - 0x1p-50);
    wakeGuards[wakeGuardCount++] = {node, fall};
  }
}

void clearVoiceBlocks() {
  forgetGlobalPlans();
  wakeGuardCount = 0;
  chainCount = 0;
  privateOwner.clear();
  sharedGlobals = true;
}

bool globalsSharedWithVoices() { return sharedGlobals; }

const EffectChain* effectChainOf(const SynthNode* manager) {
  for (int i = 0; i < chainCount; ++i) {
    if (chains[i].manager == manager) return &chains[i].chain;
  }
  return nullptr;
}

bool wakeStaysAwake(const SynthNode* wake, int periods) {
  for (int i = 0; i < wakeGuardCount; ++i) {
    if (wakeGuards[i].wake != wake) continue;
    // Each factor carries its own margin, far above the rounding of the product.
    double worstFall = 1.0;
    for (int p = 0; p < periods; ++p) worstFall *= wakeGuards[i].worstFall;
    const StereoPair level = wake->work[1];
    const StereoPair threshold = dspConst[kSilenceThreshold];
    // The Wake sleeps only when both lanes have fallen to the threshold.
    return leftOf(level) * worstFall > leftOf(threshold) || rightOf(level) * worstFall > rightOf(threshold);
  }
  return false;
}

bool voiceIsBlockSafe(SynthNode* root, const SynthNode* manager, VoiceReach* reach) {
  constexpr int kMaxWalk = 512;
  SynthNode* stack[kMaxWalk];
  const SynthNode* seen[kMaxWalk];
  int top = 0, seenCount = 0, holdCount = 0, globalCount = 0;
  bool conditional = false;  // a per-voice node that reads its inputs only sometimes
  // Every hold's range is a constant far from zero in both lanes.
  bool heldRangesSet = true;
  reach->holds[0] = nullptr;
  reach->globals[0] = nullptr;
  reach->sharedController = 0;
  reach->controllerInstruments = 0;
  reach->drawsAtStartOnly = 0;
  reach->noiseAtCycles = 0;
  stack[top++] = root;
  while (top > 0) {
    SynthNode* node = stack[--top];
    if (node == nullptr || node->process == processConstant) continue;
    bool again = false;
    for (int i = 0; i < seenCount && !again; ++i) again = seen[i] == node;
    if (again) continue;
    if (seenCount == kMaxWalk) return false;
    seen[seenCount++] = node;
    if (node->isGlobal != 0) {
      const bool owned = static_cast<size_t>(node->wordIndex) < privateOwner.size() &&
                         privateOwner[static_cast<size_t>(node->wordIndex)] == manager->wordIndex;
      // A Controller reads the song's controller table, which changes only
      // between control periods, times a constant it never evaluates. It
      // stores its product at every read, so two managers' voices on two
      // threads must not share one.
      if (node->type == kController) {
        if (node->inputs[0] == nullptr || node->inputs[0]->process != processConstant) return false;
        if (!owned) reach->sharedController = 1;
        reach->controllerInstruments |= 1u << (flagWord(node) >> 7);
        continue;
      }
      if (!owned || !privateGlobalType(node) || globalCount == kMaxVoiceGlobals) return false;
      reach->globals[globalCount++] = node;
      reach->globals[globalCount] = nullptr;
    } else {
      const uint8_t facts = kNodeTypeInfo[node->type].facts;
      if (node->type == kVoiceManager) return false;  // its own voices lie beyond this walk
      if ((facts & kNoiseAtCycles) != 0 && drawsNoiseAtCycles(node->type, flagWord(node))) ++reach->noiseAtCycles;
      if ((facts & kNoiseWhileZero) != 0) {
        // Draws again only while its output is zero, which blockAllowed checks
        // before each period; its range is read only then.
        if (holdCount == kMaxVoiceHolds) return false;
        reach->holds[holdCount++] = node;
        reach->holds[holdCount] = nullptr;
        const SynthNode* range = node->inputs[0];
        if (range == nullptr || range->process != processConstant) {
          conditional = true;
        } else {
          // Far from zero, so that no draw times the range flushes to zero.
          const StereoPair magnitude = pairAbs(range->output);
          heldRangesSet = heldRangesSet && leftOf(magnitude) > 0x1p-600 && rightOf(magnitude) > 0x1p-600;
        }
      } else if ((facts & kReadsSometimes) != 0) {
        conditional = true;
      }
    }
    for (int k = 0; k < node->inputCount; ++k) {
      if (top == kMaxWalk) return false;
      stack[top++] = node->inputs[k];
    }
  }
  reach->drawsAtStartOnly = !conditional && heldRangesSet && reach->noiseAtCycles == 0 ? 1 : 0;
  // The kept values of a global node must cover every sample up to the last
  // one it was computed for, so every voice must read it in every sample.
  return globalCount == 0 || !conditional;
}

}  // namespace synth
