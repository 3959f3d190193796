// The planner and runner of node-major global periods (global_schedule.h).
// A plan is the depth-first walk from the root in each type's pull order,
// over what the walk reads in a period: a sleeping Wake reads nothing, and a
// Wake whose chain a worker evaluates reads the run's proxy. Plans are kept
// per state of the Wakes, which changes only on a note or when one falls
// asleep. Render thread only.
#include "synth/global_schedule.h"

#include <x86intrin.h>

#include "synth/aligned_alloc.h"
#include "synth/flag_fields.h"
#include "synth/graph_builder.h"
#include "synth/node_types.h"
#include "synth/voice_blocks.h"
#include "synth/voice_manager.h"
#include "synth/voice_schedule.h"

namespace synth {

bool globalNodeMajorAllowed = true;
uint64_t globalNodeMajorPeriods;

namespace {

constexpr int kMaxEntries = 128;
constexpr int kMaxPlanInputs = 512;
constexpr int kMaxControllers = 32;
constexpr int kMaxWakes = 32;  // two signature bits each
constexpr int kMaxManagers = 64;
constexpr int kMaxDepth = 64;
constexpr int kCachedPlans = 16;

enum class Kind : uint8_t { kBlock, kManager, kProxy };

struct GlobalPlan {
  uint64_t signature;
  uint32_t generation;  // 0 = empty
  bool usable;          // false: every period with these Wakes is walked
  bool allRan;          // every node of the plan has run once
  int32_t count;
  NodeBlock blocks[kMaxEntries];  // in evaluation order; entry i writes buffers i
  PullGuard guards[kMaxEntries];  // what encloses the node when the walk reads it
  Kind kinds[kMaxEntries];
  int32_t inputCount;
  BlockInput inputs[kMaxPlanInputs];
  int32_t controllerCount;
  SynthNode* controllers[kMaxControllers];
  int32_t wakeCount;
  SynthNode* wakes[kMaxWakes];  // the awake Wakes the plan reads
  int32_t managerCount;
  SynthNode* managers[kMaxManagers];  // in evaluation order
};

alignas(16) StereoPair outputs[kMaxEntries][kControlPeriod];
alignas(16) StereoPair actives[kMaxEntries][kControlPeriod];
const StereoPair noVoiceParams[kControlPeriod][kVoiceParamCount] = {};
GlobalPlan plans[kCachedPlans];

// The global Wake nodes of the patch, whose states key the plans.
uint32_t generation = 1;
uint32_t wakesGeneration;
int32_t wakeCount = -1;  // -1: more than a signature holds
SynthNode* wakes[kMaxWakes];

BlockInput heldInput(const SynthNode* node) { return {&node->output, &node->active, 0, 0}; }

BlockInput entryInput(const GlobalPlan& p, int index) {
  const NodeBlock& b = p.blocks[index];
  if (b.active == nullptr) return {b.output, &b.node->active, kControlPeriod - 1, 0};
  return {b.output, b.active, kControlPeriod - 1, kControlPeriod - 1};
}

void findWakes() {
  wakesGeneration = generation;
  wakeCount = 0;
  for (uint32_t w = 0; w < activePatch.constBase; ++w) {
    const uint16_t header = activePatch.words[w];
    if (!headerIsGlobal(header) || headerType(header) != kWake || nodeTable[w] == nullptr) continue;
    if (wakeCount == kMaxWakes) {
      wakeCount = -1;
      return;
    }
    wakes[wakeCount++] = nodeTable[w];
  }
}

// Bit 2i: Wake i is awake; bit 2i+1: it reads a run's proxy.
uint64_t wakeSignature() {
  uint64_t signature = 0;
  for (int i = 0; i < wakeCount; ++i) {
    const SynthNode* wake = wakes[i];
    if (!isZero(wake->work[0])) signature |= uint64_t{1} << (2 * i);
    if (wake->inputs[0] != nullptr && isChainProxy(wake->inputs[0])) signature |= uint64_t{2} << (2 * i);
  }
  return signature;
}

struct Builder {
  GlobalPlan& p;
  int depth = 0;
  SynthNode* visiting[kMaxDepth];  // the walk's path, for cycles
};

int entryOf(const GlobalPlan& p, const SynthNode* node) {
  for (int i = 0; i < p.count; ++i) {
    if (p.blocks[i].node == node) return i;
  }
  return -1;
}

bool visit(Builder& b, SynthNode* node, PullGuard guard, BlockInput* as);

// A node of a type that runs node after node, or reads its inputs in every
// sample as the walk does; false for what the plan cannot take.
bool plannable(const SynthNode* node) {
  const int type = node->type;
  if (type >= kConstant || nodeTypes.process[type] == nullptr) return false;
  if (type == kVoiceManager || type == kWake) return true;
  const uint16_t flag = kNodeTypeInfo[type].paramWords > 0 ? flagWord(node) : 0;
  if ((kNodeTypeInfo[type].facts & (kReadsSometimes | kNoiseWhileZero)) != 0) return false;
  if (drawsNoiseAtCycles(type, flag) || readsCurrentVoice(type, flag)) return false;
  // An activity gate calls its input's routine itself: a Wake read so moves
  // its level once more, a Controller computes again.
  if (type == kActiveGate && (node->inputs[0]->type == kWake || node->inputs[0]->type == kController)) return false;
  return true;
}

bool addEntry(Builder& b, SynthNode* node, PullGuard guard, Kind kind, const BlockInput* in, BlockInput* as) {
  GlobalPlan& p = b.p;
  if (p.count == kMaxEntries || p.inputCount + node->inputCount > kMaxPlanInputs) return false;
  const int i = p.count++;
  NodeBlock& block = p.blocks[i];
  block = NodeBlock{};
  block.node = node;
  block.samples = static_cast<int32_t>(kControlPeriod);
  block.voiceParams = noVoiceParams;
  block.output = outputs[i];
  const int type = node->type;
  const bool ownActive = nodeTypes.block[type] == nullptr || nodeTypes.blockWritesActive[type] != 0;
  block.active = ownActive || kind == Kind::kProxy ? actives[i] : nullptr;
  block.in = &p.inputs[p.inputCount];
  p.inputCount += node->inputCount;
  for (int k = 0; k < node->inputCount; ++k) block.in[k] = in[k];
  p.guards[i] = guard;
  p.kinds[i] = kind;
  *as = entryInput(p, i);
  return true;
}

bool visitInputs(Builder& b, SynthNode* node, PullGuard guard, BlockInput* in) {
  const int n = node->inputCount;
  if (n < 0 || n > kMaxInputs) return false;
  const int type = node->type;
  if (type == kVoiceManager) {
    // Input 0 names the voice template, which the manager builds its voices from.
    if (n != 4) return false;
    in[0] = heldInput(node);
    for (int k = 1; k < n; ++k) {
      if (!visit(b, node->inputs[k], guard, &in[k])) return false;
    }
    return true;
  }
  if (type == kWake) {
    // What a Wake reads is read only while it is awake (processWake).
    guard = guard.wake == nullptr && guard.depth == 0 ? PullGuard{node, 0} : PullGuard{guard.wake, guard.depth + 1};
  }
  if (type == kMix || type == kSum) {
    for (int k = n - 1; k >= 0; --k) {
      if (!visit(b, node->inputs[k], guard, &in[k])) return false;
    }
  } else {
    for (int k = 0; k < n; ++k) {
      if (!visit(b, node->inputs[k], guard, &in[k])) return false;
    }
  }
  return true;
}

bool visit(Builder& b, SynthNode* node, PullGuard guard, BlockInput* as) {
  GlobalPlan& p = b.p;
  if (node == nullptr) return false;
  if (node->process == processConstant) {
    *as = heldInput(node);
    return true;
  }
  if (const int i = entryOf(p, node); i >= 0) {
    *as = entryInput(p, i);
    return true;
  }
  for (int d = 0; d < b.depth; ++d) {
    if (b.visiting[d] == node) return false;  // a cycle: it would read last sample's output
  }
  if (node->isGlobal == 0 || b.depth == kMaxDepth) return false;
  if (node->type == kController) {
    // Reads the controller table, which changes only between control periods.
    if (p.controllerCount == kMaxControllers) return false;
    bool known = false;
    for (int c = 0; c < p.controllerCount && !known; ++c) known = p.controllers[c] == node;
    if (!known) p.controllers[p.controllerCount++] = node;
    *as = heldInput(node);
    return true;
  }
  if (isChainProxy(node)) return addEntry(b, node, guard, Kind::kProxy, nullptr, as);
  if (!plannable(node)) return false;
  if (node->type == kWake && isZero(node->work[0])) {
    // Asleep: it reads nothing and keeps its output until a note wakes it.
    *as = heldInput(node);
    return true;
  }
  b.visiting[b.depth++] = node;
  BlockInput in[kMaxInputs];
  const bool planned = visitInputs(b, node, guard, in);
  --b.depth;
  const Kind kind = node->type == kVoiceManager ? Kind::kManager : Kind::kBlock;
  if (!planned || !addEntry(b, node, guard, kind, in, as)) return false;
  if (node->type == kWake) {
    if (p.wakeCount == kMaxWakes) return false;
    p.wakes[p.wakeCount++] = node;
  }
  if (node->type == kVoiceManager) {
    if (p.managerCount == kMaxManagers) return false;
    p.managers[p.managerCount++] = node;
  }
  return true;
}

void buildPlan(GlobalPlan& p, uint64_t signature) {
  p.signature = signature;
  p.generation = generation;
  p.usable = p.allRan = false;
  p.count = p.inputCount = p.controllerCount = p.wakeCount = p.managerCount = 0;
  Builder b{p, 0, {}};
  BlockInput root;
  if (!visit(b, nodeTable[kRootWord], {}, &root) || root.outMask == 0) return;
  p.usable = p.blocks[p.count - 1].node == nodeTable[kRootWord];
}

// Whether the period is the walk's computation node after node (see the header).
bool periodAllowed(GlobalPlan& p) {
  for (int i = 0; i < p.wakeCount; ++i) {
    if (!wakeStaysAwake(p.wakes[i])) return false;
  }
  if (!p.allRan) {
    for (int i = 0; i < p.count; ++i) {
      const SynthNode* node = p.blocks[i].node;
      if (p.kinds[i] == Kind::kBlock && node->lastTick == 0) return false;
    }
    p.allRan = true;
  }
  // Each manager's period runs at once, in the walk's order of managers. The
  // noise then comes in the walk's order when the managers that draw at all
  // do so in their first sample, except the last of them.
  bool later = false;
  for (int i = 0; i < p.managerCount; ++i) {
    const ManagerDraws draws = managerPeriodDraws(p.managers[i]);
    if (draws == ManagerDraws::kNone) continue;
    if (later) return false;
    later = draws == ManagerDraws::kAnySample;
  }
  return true;
}

// A manager's period: its routine per sample, as the walk calls it, but for
// the samples after the first (or the second, where the manager rendered the
// rest of its period then) that a row of sums or silence serves.
void runManagerBlock(NodeBlock& b) {
  SynthNode* node = b.node;
  for (int k = 1; k < node->inputCount; ++k) {
    if ((b.in[k].outMask | b.in[k].activeMask) != 0) {
      runNodeBlock(b);  // inputs that change within the period
      return;
    }
  }
  if (serveIdlePeriod(node, b.start, b.output, b.active)) return;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    sampleTick = b.start + s;
    node->process(node);
    b.output[s] = node->output;
    b.active[s] = node->active;
    if (s <= 1 && servePeriodRest(node, b.start, s + 1, b.output, b.active)) return;
  }
}

}  // namespace

void forgetGlobalPlans() { ++generation; }

bool renderGlobalPeriod(float* out) {
  if (!globalNodeMajorAllowed || !voiceBlocksOn || globalsSharedWithVoices()) return false;
  if (wakesGeneration != generation) findWakes();
  if (wakeCount < 0 || nodeTable == nullptr || nodeTable[kRootWord] == nullptr) return false;
  const uint64_t signature = wakeSignature();
  GlobalPlan& p = plans[(signature * 0x9E3779B97F4A7C15ull) >> 60];
  if (p.generation != generation || p.signature != signature) buildPlan(p, signature);
  if (!p.usable || !periodAllowed(p)) return false;
  const uint32_t start = sampleTick;
  for (int c = 0; c < p.controllerCount; ++c) p.controllers[c]->process(p.controllers[c]);
  for (int i = 0; i < p.count; ++i) {
    NodeBlock& b = p.blocks[i];
    pullGuard = p.guards[i];
    b.start = start;
    if (p.kinds[i] == Kind::kProxy) {
      runChainProxyPeriod(b.node, start, b.output, b.active);
    } else if (p.kinds[i] == Kind::kManager) {
      runManagerBlock(b);
    } else if (const BlockRoutine routine = nodeTypes.block[b.node->type]; routine != nullptr) {
      sampleTick = start;  // no global node of a plan reads the voice
      routine(b);
    } else {
      runNodeBlock(b);
    }
  }
  pullGuard = {};
  const uint32_t last = start + kControlPeriod - 1;
  for (int i = 0; i < p.count; ++i) p.blocks[i].node->lastTick = last;
  const StereoPair* root = p.blocks[p.count - 1].output;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 2 * s), _mm_cvtpd_ps(root[s].v));
  }
  sampleTick = start + kControlPeriod;
  drainFreeStack();
  ++globalNodeMajorPeriods;
  return true;
}

}  // namespace synth
