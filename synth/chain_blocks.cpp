// Node-major evaluation of an effect chain over one control period. The plan
// is made again for every period, on the stack: a chain holds a few nodes, so
// that costs little next to the period's arithmetic and needs no cache that
// a rebuilt graph could leave stale.
#include "synth/chain_blocks.h"

#include "synth/node_types.h"
#include "synth/voice_schedule.h"

namespace synth {

namespace {

struct ChainPlan {
  const EffectChain* chain;
  SynthNode* manager;
  const StereoPair* sums;
  const StereoPair* managerActive;
  int count = 0;
  SynthNode* nodes[kMaxChainNodes];
  int8_t state[kMaxChainNodes];  // 1 while its inputs are visited, 2 once planned
  NodeBlock blocks[kMaxChainNodes];
  BlockInput inputs[kMaxChainNodes][kMaxInputs];
  StereoPair outputs[kMaxChainNodes][kControlPeriod];
  StereoPair actives[kMaxChainNodes][kControlPeriod];
  int order[kMaxChainNodes];  // entries in evaluation order
  int ordered = 0;
};

int memberIndex(const ChainPlan& p, const SynthNode* node) {
  for (int i = 0; i < p.count; ++i) {
    if (p.nodes[i] == node) return i;
  }
  return -1;
}

bool isMember(const EffectChain* chain, const SynthNode* node) {
  for (SynthNode* const* n = chain->nodes; *n != nullptr; ++n) {
    if (*n == node) return true;
  }
  return false;
}

// What a reader of `node` sees over the period, planning the node first when
// it is a member of the chain not planned yet. False when the chain cannot
// run node after node.
bool visit(ChainPlan& p, SynthNode* node, BlockInput* as) {
  const uint32_t every = kControlPeriod - 1;
  if (node == p.manager) {
    *as = {p.sums, p.managerActive, every, 0};
    return true;
  }
  if (node->process == processConstant) {
    *as = {&node->output, &node->active, 0, 0};
    return true;
  }
  int i = memberIndex(p, node);
  if (i < 0) {
    // A member without a memo test would be evaluated at each read; the
    // chain's offer requires every member to have run, which such a type
    // never shows, so it does not occur. Refused all the same.
    if (!isMember(p.chain, node) || p.count == kMaxChainNodes) return false;
    if (node->type == kController || node->type == kRandomHold || node->type == kWake) return false;
    if (node->inputCount < 0 || node->inputCount > kMaxInputs) return false;
    i = p.count++;
    p.nodes[i] = node;
    p.state[i] = 1;
    for (int k = 0; k < node->inputCount; ++k) {
      if (!visit(p, node->inputs[k], &p.inputs[i][k])) return false;
    }
    NodeBlock& b = p.blocks[i];
    b = NodeBlock{};
    b.node = node;
    b.samples = static_cast<int32_t>(kControlPeriod);
    b.output = p.outputs[i];
    const bool ownActive = nodeTypes.block[node->type] == nullptr || nodeTypes.blockWritesActive[node->type] != 0;
    b.active = ownActive ? p.actives[i] : nullptr;
    b.in = p.inputs[i];
    p.state[i] = 2;
    p.order[p.ordered++] = i;
  } else if (p.state[i] != 2) {
    return false;  // a cycle
  }
  const NodeBlock& b = p.blocks[i];
  if (b.active != nullptr) {
    *as = {b.output, b.active, every, every};
  } else {
    *as = {b.output, &node->active, every, 0};
  }
  return true;
}

}  // namespace

bool runChainPeriod(const EffectChain* chain, SynthNode* manager, const StereoPair* sums, StereoPair managerActive,
                    uint32_t start, StereoPair* topOutputs, StereoPair* topActives) {
  ChainPlan p;
  p.chain = chain;
  p.manager = manager;
  p.sums = sums;
  p.managerActive = &managerActive;
  BlockInput top;
  if (!visit(p, chain->top, &top) || chain->top == manager || chain->top->process == processConstant) return false;
  const uint32_t tick = sampleTick;
  for (int j = 0; j < p.ordered; ++j) {
    NodeBlock& b = p.blocks[p.order[j]];
    b.start = start;
    runNodeBlock(b);
  }
  const uint32_t last = start + kControlPeriod - 1;
  for (int i = 0; i < p.count; ++i) p.nodes[i]->lastTick = last;
  manager->lastTick = last;
  manager->output = sums[kControlPeriod - 1];
  manager->active = managerActive;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    topOutputs[s] = top.output[s & top.outMask];
    topActives[s] = top.active[s & top.activeMask];
  }
  sampleTick = tick;
  return true;
}

}  // namespace synth
