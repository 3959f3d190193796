// The planner and runner of node-major voice periods (voice_schedule.h).
// The planner walks the voice's sub-graph depth first in each type's pull
// order, marking the nodes it meets in their lastTick (restored afterwards),
// and gives every node a buffer pair for its per-sample output and active.
#include "synth/voice_schedule.h"

#include <cstring>

#include "synth/flag_fields.h"
#include "synth/node_types.h"

namespace synth {

bool nodeMajorAllowed = true;
std::atomic<uint64_t> nodeMajorVoicePeriods;

namespace {

constexpr int kMaxPlanNodes = 96;
constexpr int kMaxPlanDepth = 48;
// Planner marks in lastTick. A real tick stays below kMarkInProgress (the
// planner refuses later periods), so the marks cannot be mistaken for one.
constexpr uint32_t kMarkInProgress = 0x40000000u;
constexpr uint32_t kMarkDone = 0x80000000u;  // | entry index

struct VoicePlan {
  uint32_t start;
  int32_t count;
  NodeBlock blocks[kMaxPlanNodes];  // in evaluation order; the root last
  alignas(16) StereoPair outputs[kMaxPlanNodes][kControlPeriod];
  alignas(16) StereoPair actives[kMaxPlanNodes][kControlPeriod];
  alignas(16) VoicePeriodParams params;
  int32_t touchedCount;
  SynthNode* touched[kMaxPlanNodes];
  uint32_t touchedTick[kMaxPlanNodes];
};

thread_local VoicePlan plan;

BlockInput heldInput(const SynthNode* node) { return {&node->output, &node->active, 0, 0}; }

BlockInput entryInput(int index) {
  const NodeBlock& b = plan.blocks[index];
  if (b.active == nullptr) return {b.output, &b.node->active, kControlPeriod - 1, 0};
  return {b.output, b.active, kControlPeriod - 1, kControlPeriod - 1};
}

// Types that read their inputs without evaluating them (peek).
bool peeksInputs(int type) { return type == kController || (type >= kVoiceFreq && type <= kVoiceSpare); }

// Types without a memo test: the planner's marks are theirs to keep.
bool hasMemo(int type) {
  return type != kRandomHold && type != kController && !(type >= kVoiceFreq && type <= kVoiceSpare);
}

bool visit(SynthNode* node, BlockInput* as, int depth) {
  if (node == nullptr) return false;
  if (node->process == processConstant) {
    *as = heldInput(node);
    return true;
  }
  const int type = node->type;
  if (node->isGlobal != 0) {
    // A controller of a constant reads the controller table, which changes
    // only between control periods: one value for the whole period.
    if (type != kController || node->inputs[0] == nullptr || node->inputs[0]->process != processConstant) return false;
    node->process(node);
    *as = heldInput(node);
    return true;
  }
  if ((node->lastTick & kMarkDone) != 0) {
    *as = entryInput(static_cast<int>(node->lastTick & 0xFFFF));
    return true;
  }
  if (node->lastTick == kMarkInProgress) return false;  // a cycle: it would read last sample's output
  if (type == kRandomHold) {
    // Drawn: it keeps its value and reads nothing. Not drawn: it draws when read.
    if (isZero(node->output)) return false;
    *as = heldInput(node);
    return true;
  }
  if ((kNodeTypeInfo[type].facts & kReadsSometimes) != 0 || type == kVoiceManager) return false;
  if (drawsNoiseAtCycles(type, flagWord(node))) return false;
  if (plan.count == kMaxPlanNodes || plan.touchedCount == kMaxPlanNodes || depth == kMaxPlanDepth) return false;
  plan.touched[plan.touchedCount] = node;
  plan.touchedTick[plan.touchedCount++] = node->lastTick;
  node->lastTick = kMarkInProgress;
  BlockInput in[kMaxInputs];
  const int n = node->inputCount;
  if (peeksInputs(type)) {
    for (int k = 0; k < n; ++k) in[k] = heldInput(node->inputs[k]);
  } else if (type == kMix || type == kSum) {
    for (int k = n - 1; k >= 0; --k) {
      if (!visit(node->inputs[k], &in[k], depth + 1)) return false;
    }
  } else {
    for (int k = 0; k < n; ++k) {
      if (!visit(node->inputs[k], &in[k], depth + 1)) return false;
    }
  }
  const int index = plan.count++;
  NodeBlock& b = plan.blocks[index];
  b.node = node;
  b.start = plan.start;
  b.samples = static_cast<int32_t>(kControlPeriod);
  b.voiceParams = plan.params;
  b.output = plan.outputs[index];
  const bool ownActive = nodeTypes.block[type] == nullptr || nodeTypes.blockWritesActive[type] != 0;
  b.active = ownActive ? plan.actives[index] : nullptr;
  for (int k = 0; k < n; ++k) b.in[k] = in[k];
  node->lastTick = kMarkDone | static_cast<uint32_t>(index);
  *as = entryInput(index);
  return true;
}

void restoreMarks() {
  for (int i = 0; i < plan.touchedCount; ++i) plan.touched[i]->lastTick = plan.touchedTick[i];
}

// The per-sample routine of a type without a block routine, once per sample.
void runBySamples(NodeBlock& b) {
  SynthNode* node = b.node;
  const bool readsVoice = (kNodeTypeInfo[node->type].facts & (kReadsVoice | kReadsVoiceByFlag)) != 0;
  for (int s = 0; s < b.samples; ++s) {
    sampleTick = b.start + static_cast<uint32_t>(s);
    for (int k = 0; k < node->inputCount; ++k) {
      if ((b.in[k].outMask | b.in[k].activeMask) == 0) continue;
      SynthNode* input = node->inputs[k];
      input->output = b.input(k, s);
      input->active = b.inputActive(k, s);
      input->lastTick = sampleTick;
    }
    if (readsVoice) std::memcpy(currentVoice->param, b.voiceParams[s], sizeof(currentVoice->param));
    node->process(node);
    b.output[s] = node->output;
    if (b.active != nullptr) b.active[s] = node->active;
  }
}

}  // namespace

bool planVoicePeriod(SynthNode* root, uint32_t start) {
  if (!nodeMajorAllowed || start >= kMarkInProgress || root == nullptr || root->isGlobal != 0) return false;
  plan.start = start;
  plan.count = 0;
  plan.touchedCount = 0;
  BlockInput rootIn;
  const bool ok = visit(root, &rootIn, 0);
  restoreMarks();
  return ok;
}

VoicePeriodParams& plannedVoiceParams() { return plan.params; }

void runNodeBlock(NodeBlock& block) {
  sampleTick = block.start;
  const BlockRoutine routine = nodeTypes.block[block.node->type];
  if (routine != nullptr) {
    routine(block);
  } else {
    runBySamples(block);
  }
}

int32_t runPlannedVoice(Voice* voice, StereoPair* outputs) {
  currentVoice = voice;
  for (int i = 0; i < plan.count; ++i) runNodeBlock(plan.blocks[i]);
  const BlockInput root = entryInput(plan.count - 1);
  uint32_t end = kControlPeriod;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    outputs[s] = root.output[s];
    if (isZero(root.active[s & root.activeMask])) {
      end = s;
      break;
    }
  }
  const uint32_t last = plan.start + (end < kControlPeriod ? end : kControlPeriod - 1);
  for (int i = 0; i < plan.count; ++i) {
    SynthNode* node = plan.blocks[i].node;
    if (hasMemo(node->type)) node->lastTick = last;
  }
  nodeMajorVoicePeriods.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int32_t>(end);
}

}  // namespace synth
