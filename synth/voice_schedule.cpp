// The planner and runner of node-major voice periods (voice_schedule.h).
// The planner walks the voice's sub-graph depth first in each type's pull
// order, marking the nodes it meets in their lastTick (restored afterwards),
// and gives every node a buffer pair for its per-sample output and active.
#include "synth/voice_schedule.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "synth/dsp_math.h"
#include "synth/flag_fields.h"
#include "synth/node_types.h"
#include "synth/nodes/oscillators.h"

namespace synth {

bool nodeMajorAllowed = true;
std::atomic<uint64_t> nodeMajorVoicePeriods;
uint64_t periodRestsRun;
uint64_t periodRestsWithDraws;

namespace {

constexpr int kMaxPlanNodes = 48;
constexpr int kMaxPlanInputs = 192;
constexpr int kMaxPlanLeaves = 16;  // controllers and private global nodes a voice reads
constexpr int kMaxPlanDepth = 48;
constexpr int kCachedPlans = 256;
// Four plans per set, the least recently used replaced: with one per set,
// two live voices whose roots hash alike planned each other away every period.
constexpr int kPlanWays = 4;
constexpr int kPlanSetBits = 6;
static_assert(kPlanWays << kPlanSetBits == kCachedPlans);
constexpr int kMaxNoisyEntries = 4;  // entries drawing noise at cycle starts, per plan
constexpr int32_t kPeriodSamples = kControlPeriod;
constexpr int32_t kRestSamples = kPeriodSamples - 1;
constexpr int kMaxRestFirst = 4;     // entries deciding a voice's end, in a plan for period rests
constexpr int kMaxRestDraws = 1024;  // draws handed out in one period rest
// Planner marks in lastTick. A real tick stays below kMarkInProgress (the
// planner refuses later periods), so the marks cannot be mistaken for one.
constexpr uint32_t kMarkInProgress = 0x40000000u;
constexpr uint32_t kMarkDone = 0x80000000u;  // | entry index

// An input of a planned node that reads one of the manager's private global nodes.
struct GlobalLink {
  int16_t entry;
  int16_t input;
  SynthNode* node;
};

// What the runner needs of each entry's node, found once per plan so that a
// period touches the node record only in its routine.
constexpr uint8_t kEntryReadsVoice = 1;  // currentVoice shows the first sample's parameters

// Plans made before the last forgetVoicePlans are of another graph.
std::atomic<uint32_t> planGeneration{1};

struct VoicePlan {
  const SynthNode* root;  // with serial and generation, the voice the plan is for; null = none
  uint32_t serial;
  uint32_t generation;
  uint32_t lastUse;  // the cache's use count when last looked up
  bool usable;       // false: the voice runs sample by sample all its life
  bool readsGlobals;
  // The rest of a period after its first sample may run node after node
  // (runPeriodRests): no private globals, and order starts with the entries
  // that decide the voice's end.
  bool restable;
  int32_t count;
  // order[0, firstCount) decide when the voice ends, read no private global
  // and draw no noise. With private globals they run first, then the globals
  // are computed for the samples the voice lives, then the rest.
  int32_t firstCount;
  int32_t noisyCount;
  uint8_t noisy[kMaxNoisyEntries];  // entries that draw noise at cycle starts, in draw order
  uint8_t order[kMaxPlanNodes];
  NodeBlock blocks[kMaxPlanNodes];       // by entry, the root last; entry i writes buffers i
  BlockRoutine routines[kMaxPlanNodes];  // by entry; null: the per-sample routine sample by sample
  uint8_t entryFlags[kMaxPlanNodes];
  uint32_t paramRows;  // the voice parameters some entry reads after the period's first sample
  int32_t inputCount;
  BlockInput inputs[kMaxPlanInputs];  // the blocks' inputs, node after node
  int32_t controllerCount;
  SynthNode* controllers[kMaxPlanLeaves];
  int32_t globalCount;
  GlobalLink globals[kMaxPlanLeaves];
};

struct PlanCache {
  alignas(16) StereoPair outputs[kMaxPlanNodes][kControlPeriod];
  alignas(16) StereoPair actives[kMaxPlanNodes][kControlPeriod];
  alignas(16) VoicePeriodParams params;
  // Period rests: each voice's end-deciding entries' buffers while the other
  // voices' run, and the draws handed to the voices' blocks.
  alignas(16) StereoPair restFirst[kMaxRestVoices][kMaxRestFirst][2][kControlPeriod];
  alignas(16) StereoPair restDraws[kMaxRestDraws];
  VoicePlan plans[kCachedPlans];  // sets of kPlanWays, by root address
  uint32_t uses;
  VoicePlan* current;
  PlanGlobals currentGlobals;
  uint32_t currentStart;
  int32_t touchedCount;
  SynthNode* touched[kMaxPlanNodes];
  uint32_t touchedTick[kMaxPlanNodes];
};

// Zero-filled by calloc, so that the pages of plans never used stay untouched.
static_assert(std::is_trivially_default_constructible_v<PlanCache>, "a zero-filled block is a valid cache");
struct FreeCache {
  void operator()(PlanCache* c) const { std::free(c); }
};
thread_local std::unique_ptr<PlanCache, FreeCache> cache;

enum class Walk { kDone, kNotNow, kNever };

BlockInput heldInput(const SynthNode* node) { return {&node->output, &node->active, 0, 0}; }

BlockInput entryInput(const VoicePlan& p, int index) {
  const NodeBlock& b = p.blocks[index];
  if (b.active == nullptr) return {b.output, &b.node->active, kControlPeriod - 1, 0};
  return {b.output, b.active, kControlPeriod - 1, kControlPeriod - 1};
}

// The plan entry whose buffer an input reads; -1 for a held value.
int entryOf(const BlockInput& in) {
  if (in.outMask == 0) return -1;
  return static_cast<int>((in.output - cache->outputs[0]) / kControlPeriod);
}

bool isVoiceParam(int type) { return type >= kVoiceFreq && type <= kVoiceSpare; }
// Types that read their inputs without evaluating them (peek).
bool peeksInputs(int type) { return type == kController || isVoiceParam(type); }

// The voice parameters a node of this type reads in samples after the block's
// first (the block routines read the others on the control tick only, from
// the first sample or from currentVoice); all of them for a per-sample routine.
uint32_t paramsReadAfterFirst(int type, bool hasBlock) {
  constexpr uint32_t kAll = (1u << kVoiceParamCount) - 1;
  if (!hasBlock) return kAll;
  if (isVoiceParam(type)) return 1u << (type - kVoiceFreq);
  if (type == kEnvelope) return 1u << kParamTrigger | 1u << kParamGate;
  if (type == kWaveguide) return 1u << kParamGate;
  return 0;
}

Walk visit(VoicePlan& p, SynthNode* node, BlockInput* as, int depth);

Walk visitGlobal(VoicePlan& p, SynthNode* node, BlockInput* as) {
  if (p.controllerCount == kMaxPlanLeaves || p.globalCount == kMaxPlanLeaves) return Walk::kNever;
  // A controller of a constant reads the controller table, which changes
  // only between control periods: one value for the whole period.
  if (node->type == kController) {
    if (node->inputs[0] == nullptr || node->inputs[0]->process != processConstant) return Walk::kNever;
    p.controllers[p.controllerCount++] = node;
    *as = heldInput(node);
    return Walk::kDone;
  }
  // Any other global node: the manager's values of the period, found per period.
  p.globals[p.globalCount++] = {-1, -1, node};  // entry and input set by the reader
  *as = heldInput(node);
  return Walk::kDone;
}

Walk visitInputs(VoicePlan& p, SynthNode* node, BlockInput* in, int depth) {
  const int n = node->inputCount;
  const int type = node->type;
  auto one = [&](int k) {
    const int before = p.globalCount;
    const Walk w = visit(p, node->inputs[k], &in[k], depth + 1);
    // A global input of this node itself (deeper readers have set theirs).
    for (int g = before; g < p.globalCount; ++g) {
      if (p.globals[g].input < 0) p.globals[g].input = static_cast<int16_t>(k);
    }
    return w;
  };
  if (peeksInputs(type)) {
    for (int k = 0; k < n; ++k) in[k] = heldInput(node->inputs[k]);
  } else if (type == kMix || type == kSum) {
    for (int k = n - 1; k >= 0; --k) {
      if (const Walk w = one(k); w != Walk::kDone) return w;
    }
  } else {
    for (int k = 0; k < n; ++k) {
      if (const Walk w = one(k); w != Walk::kDone) return w;
    }
  }
  return Walk::kDone;
}

Walk visit(VoicePlan& p, SynthNode* node, BlockInput* as, int depth) {
  if (node == nullptr) return Walk::kNever;
  if (node->process == processConstant) {
    *as = heldInput(node);
    return Walk::kDone;
  }
  if (node->isGlobal != 0) return visitGlobal(p, node, as);
  if ((node->lastTick & kMarkDone) != 0) {
    *as = entryInput(p, static_cast<int>(node->lastTick & 0xFFFF));
    return Walk::kDone;
  }
  if (node->lastTick == kMarkInProgress) return Walk::kNever;  // a cycle: it would read last sample's output
  const int type = node->type;
  if (type == kRandomHold) {
    // Drawn: it keeps its value and reads nothing. Not drawn: it draws when read.
    if (isZero(node->output)) return Walk::kNotNow;
    *as = heldInput(node);
    return Walk::kDone;
  }
  if ((kNodeTypeInfo[type].facts & kReadsSometimes) != 0 || type == kVoiceManager) return Walk::kNever;
  const bool noisy = drawsNoiseAtCycles(type, flagWord(node));
  if (noisy && p.noisyCount == kMaxNoisyEntries) return Walk::kNever;
  if (p.count == kMaxPlanNodes || cache->touchedCount == kMaxPlanNodes || depth == kMaxPlanDepth) return Walk::kNever;
  cache->touched[cache->touchedCount] = node;
  cache->touchedTick[cache->touchedCount++] = node->lastTick;
  node->lastTick = kMarkInProgress;
  BlockInput in[kMaxInputs];
  const int linksBefore = p.globalCount;
  if (const Walk w = visitInputs(p, node, in, depth); w != Walk::kDone) return w;
  const int index = p.count++;
  for (int g = linksBefore; g < p.globalCount; ++g) {
    if (p.globals[g].entry < 0) p.globals[g].entry = static_cast<int16_t>(index);
  }
  NodeBlock& b = p.blocks[index];
  b.node = node;
  b.samples = static_cast<int32_t>(kControlPeriod);
  b.voiceParams = cache->params;
  b.output = cache->outputs[index];
  const BlockRoutine routine = nodeTypes.block[type];
  const bool ownActive = routine == nullptr || nodeTypes.blockWritesActive[type] != 0;
  b.active = ownActive ? cache->actives[index] : nullptr;
  const bool readsVoice = readsCurrentVoice(type, flagWord(node));
  p.routines[index] = routine;
  p.entryFlags[index] = readsVoice ? kEntryReadsVoice : 0;
  if (readsVoice) p.paramRows |= paramsReadAfterFirst(type, routine != nullptr);
  if (p.inputCount + node->inputCount > kMaxPlanInputs) return Walk::kNever;
  b.in = &p.inputs[p.inputCount];
  p.inputCount += node->inputCount;
  for (int k = 0; k < node->inputCount; ++k) b.in[k] = in[k];
  if (noisy) {
    // Its draws are found ahead from its phase, which must not depend on
    // anything computed in the period (smoothRandomCycleStarts).
    if (b.in[1].outMask != 0 || (type == kOscillator && b.in[0].outMask != 0)) return Walk::kNever;
    p.noisy[p.noisyCount++] = static_cast<uint8_t>(index);
  }
  node->lastTick = kMarkDone | static_cast<uint32_t>(index);
  *as = entryInput(p, index);
  return Walk::kDone;
}

// The entries that decide the voice's end come first: the root's activity
// input and what it reads. They must read no private global and draw no
// noise, so that running them first changes nothing.
bool orderEndFirst(VoicePlan& p) {
  const NodeBlock& root = p.blocks[p.count - 1];
  if (root.node->type != kVoiceOutput) return false;
  bool first[kMaxPlanNodes] = {};
  const int activity = entryOf(root.in[2]);
  if (activity >= 0) first[activity] = true;
  // Inputs come before their readers, so one pass from the end closes the set.
  for (int i = p.count - 1; i >= 0; --i) {
    if (!first[i]) continue;
    const int type = p.blocks[i].node->type;
    if (type == kLfo || type == kOscillator) return false;
    for (int k = 0; k < p.blocks[i].node->inputCount; ++k) {
      const int e = entryOf(p.blocks[i].in[k]);
      if (e >= 0) first[e] = true;
    }
  }
  for (int g = 0; g < p.globalCount; ++g) {
    const GlobalLink& link = p.globals[g];
    if (first[link.entry] || (link.entry == p.count - 1 && link.input == 2)) return false;
  }
  int n = 0;
  for (int i = 0; i < p.count; ++i) {
    if (first[i]) p.order[n++] = static_cast<uint8_t>(i);
  }
  p.firstCount = n;
  for (int i = 0; i < p.count; ++i) {
    if (!first[i]) p.order[n++] = static_cast<uint8_t>(i);
  }
  return true;
}

// Builds the plan of the voice; false when it is not usable now.
bool buildPlan(VoicePlan& p, const Voice* voice) {
  p.root = voice->root;
  p.serial = voice->allocSerial;
  p.generation = planGeneration.load(std::memory_order_relaxed);
  p.usable = false;
  p.restable = false;
  p.count = p.firstCount = p.controllerCount = p.globalCount = p.inputCount = p.noisyCount = 0;
  p.paramRows = 0;
  cache->touchedCount = 0;
  BlockInput rootIn;
  const Walk w = visit(p, voice->root, &rootIn, 0);
  for (int i = 0; i < cache->touchedCount; ++i) cache->touched[i]->lastTick = cache->touchedTick[i];
  if (w == Walk::kNotNow) {
    p.root = nullptr;  // planned again next period
    return false;
  }
  if (w == Walk::kNever || entryOf(rootIn) != p.count - 1) return false;
  p.readsGlobals = p.globalCount > 0;
  const bool endFirst = orderEndFirst(p);
  if (p.readsGlobals && !endFirst) return false;
  if (!endFirst) {
    for (int i = 0; i < p.count; ++i) p.order[i] = static_cast<uint8_t>(i);
    p.firstCount = 0;
  }
  p.restable = endFirst && !p.readsGlobals && p.firstCount <= kMaxRestFirst;
  p.usable = true;
  return true;
}

// The per-sample routine of a type without a block routine, once per sample.
void runBySamples(NodeBlock& b) {
  SynthNode* node = b.node;
  const bool readsVoice = readsCurrentVoice(node->type, flagWord(node));
  int shown[kMaxInputs];
  int shownCount = 0;
  for (int k = 0; k < node->inputCount; ++k) {
    if ((b.in[k].outMask | b.in[k].activeMask) != 0) shown[shownCount++] = k;
  }
  for (int s = 0; s < b.samples; ++s) {
    sampleTick = b.start + static_cast<uint32_t>(s);
    for (int j = 0; j < shownCount; ++j) {
      const int k = shown[j];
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

// This thread's plan of the voice, made now if it has none; null when the
// voice cannot run node after node now.
VoicePlan* planOf(const Voice* voice) {
  if (cache == nullptr) cache.reset(static_cast<PlanCache*>(std::calloc(1, sizeof(PlanCache))));
  if (cache == nullptr) return nullptr;
  const auto key = reinterpret_cast<uintptr_t>(voice->root);
  VoicePlan* set = &cache->plans[(((key >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - kPlanSetBits)) * kPlanWays];
  const uint32_t generation = planGeneration.load(std::memory_order_relaxed);
  const uint32_t use = ++cache->uses;
  VoicePlan* oldest = set;
  for (int w = 0; w < kPlanWays; ++w) {
    VoicePlan& p = set[w];
    if (p.root == voice->root && p.serial == voice->allocSerial && p.generation == generation) {
      p.lastUse = use;
      return p.usable ? &p : nullptr;
    }
    if (p.lastUse < oldest->lastUse) oldest = &p;
  }
  oldest->lastUse = use;
  if (!buildPlan(*oldest, voice)) return nullptr;
  return oldest;
}

// runNodeBlock for a plan's entry over `samples` samples from `start`, with
// what it looks up found at planning.
void runEntry(VoicePlan& p, int entry, uint32_t start, int32_t samples) {
  NodeBlock& b = p.blocks[entry];
  b.start = start;
  b.samples = samples;
  sampleTick = start;
  const BlockRoutine routine = p.routines[entry];
  if (routine == nullptr) {
    runBySamples(b);
    return;
  }
  if ((p.entryFlags[entry] & kEntryReadsVoice) != 0) {
    std::memcpy(currentVoice->param, b.voiceParams[0], sizeof(currentVoice->param));
  }
  routine(b);
}

// The sample (0 to samples - 1) in which the planned voice's root finishes
// (its activity input zero), or samples; the end-deciding entries have run.
int32_t endSample(const VoicePlan& p, int32_t samples) {
  const NodeBlock& root = p.blocks[p.count - 1];
  for (int32_t s = 0; s < samples; ++s) {
    if (isZero(cmpNe(root.input(2, s), zeroPair()))) return s;
  }
  return samples;
}

bool plannable(const Voice* voice, uint32_t start) {
  return nodeMajorAllowed && start < kMarkInProgress && voice->root != nullptr && voice->root->isGlobal == 0;
}

}  // namespace

bool planVoicePeriod(const Voice* voice, uint32_t start, const PlanGlobals& globals) {
  if (!plannable(voice, start)) return false;
  VoicePlan* plan = planOf(voice);
  // Noise drawn at cycle starts interleaves with the other voices' draws.
  if (plan == nullptr || plan->noisyCount > 0) return false;
  VoicePlan& p = *plan;
  for (int g = 0; g < p.globalCount; ++g) {
    const GlobalLink& link = p.globals[g];
    if (!globals.values(globals.context, link.node, &p.blocks[link.entry].in[link.input])) return false;
  }
  if (!globals.controllersCurrent) {
    for (int c = 0; c < p.controllerCount; ++c) p.controllers[c]->process(p.controllers[c]);
  }
  cache->current = &p;
  cache->currentGlobals = globals;
  cache->currentStart = start;
  return true;
}

VoicePeriodParams& plannedVoiceParams() { return cache->params; }

uint32_t plannedParamRows() { return cache->current->paramRows; }

void forgetVoicePlans() { planGeneration.fetch_add(1, std::memory_order_relaxed); }

void runNodeBlock(NodeBlock& block) {
  sampleTick = block.start;
  SynthNode* node = block.node;
  const BlockRoutine routine = nodeTypes.block[node->type];
  if (routine != nullptr) {
    // What a routine reads of currentVoice on the block's control tick.
    if (readsCurrentVoice(node->type, flagWord(node))) {
      std::memcpy(currentVoice->param, block.voiceParams[0], sizeof(currentVoice->param));
    }
    routine(block);
  } else {
    runBySamples(block);
  }
}

int32_t runPlannedVoice(Voice* voice, StereoPair* outputs) {
  VoicePlan& p = *cache->current;
  const uint32_t start = cache->currentStart;
  currentVoice = voice;
  // Routines see each sample's parameters; the voice keeps those it has now.
  StereoPair params[kVoiceParamCount];
  std::memcpy(params, voice->param, sizeof params);
  int i = 0;
  if (p.readsGlobals) {
    for (; i < p.firstCount; ++i) runEntry(p, p.order[i], start, kPeriodSamples);
    // The root's active pair in each sample, as the root computes it.
    const int32_t end = endSample(p, kPeriodSamples);
    cache->currentGlobals.computeThrough(cache->currentGlobals.context, end < kPeriodSamples ? end : end - 1);
  }
  for (; i < p.count; ++i) runEntry(p, p.order[i], start, kPeriodSamples);
  const BlockInput root = entryInput(p, p.count - 1);
  uint32_t end = kControlPeriod;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    outputs[s] = root.output[s];
    if (isZero(root.active[s & root.activeMask])) {
      end = s;
      break;
    }
  }
  // The nodes keep the memo ticks they had: only their own voice reads them,
  // and no later sample can match a tick from before this period.
  std::memcpy(voice->param, params, sizeof params);
  return static_cast<int32_t>(end);
}

namespace {

// The planned voice's parameters for a period rest: the voice does not
// glide, so every sample shows what it has now.
void fillRestParams(const VoicePlan& p, const Voice* v) {
  for (int k = 0; k < kVoiceParamCount; ++k) cache->params[0][k] = v->param[k];
  for (uint32_t m = p.paramRows; m != 0; m &= m - 1) {
    const int k = __builtin_ctz(m);
    for (int32_t s = 1; s < kRestSamples; ++s) cache->params[s][k] = v->param[k];
  }
}

// Copies the end-deciding entries' buffers of a plan to or from `side`.
void keepFirstBuffers(VoicePlan& p, StereoPair (*side)[2][kControlPeriod], bool restore) {
  constexpr size_t kBytes = sizeof(StereoPair) * kRestSamples;
  for (int i = 0; i < p.firstCount; ++i) {
    NodeBlock& b = p.blocks[p.order[i]];
    if (restore) {
      std::memcpy(b.output, side[i][0], kBytes);
      if (b.active != nullptr) std::memcpy(b.active, side[i][1], kBytes);
    } else {
      std::memcpy(side[i][0], b.output, kBytes);
      if (b.active != nullptr) std::memcpy(side[i][1], b.active, kBytes);
    }
  }
}

}  // namespace

bool runPeriodRests(Voice* const* voices, int count, uint32_t start, StereoPair* const* outputs, int32_t* ends) {
  if (count > kMaxRestVoices) return false;
  VoicePlan* plans[kMaxRestVoices];
  // Per voice and noisy entry: bit i of starts[s] when its unison voice i draws in sample s.
  uint8_t starts[kMaxRestVoices][kMaxNoisyEntries][kControlPeriod];
  int draws = 0;
  for (int k = 0; k < count; ++k) {
    if (!plannable(voices[k], start)) return false;
    VoicePlan* p = planOf(voices[k]);
    if (p == nullptr || !p->restable) return false;
    for (int j = 0; j < k; ++j) {
      if (plans[j] == p) return false;  // one voice's plan was replaced by another's
    }
    plans[k] = p;
    for (int j = 0; j < p->noisyCount; ++j) {
      NodeBlock& b = p->blocks[p->noisy[j]];
      b.start = start;
      b.samples = kRestSamples;
      smoothRandomCycleStarts(b, starts[k][j]);
      for (int32_t s = 0; s < kRestSamples; ++s) draws += __builtin_popcount(starts[k][j][s]);
    }
  }
  if (draws > kMaxRestDraws) return false;
  ++periodRestsRun;
  bool noisy = false;
  for (int k = 0; k < count; ++k) noisy = noisy || plans[k]->noisyCount > 0;
  if (noisy) ++periodRestsWithDraws;
  const uint32_t tick = sampleTick;
  Voice* const shownVoice = currentVoice;
  // Each voice's end, from the entries that decide it; their buffers are
  // kept aside while the other voices use the thread's buffers.
  for (int k = 0; k < count; ++k) {
    VoicePlan& p = *plans[k];
    currentVoice = voices[k];
    for (int c = 0; c < p.controllerCount; ++c) p.controllers[c]->process(p.controllers[c]);
    fillRestParams(p, voices[k]);
    for (int i = 0; i < p.firstCount; ++i) runEntry(p, p.order[i], start, kRestSamples);
    ends[k] = endSample(p, kRestSamples);
    keepFirstBuffers(p, cache->restFirst[k], false);
  }
  // The draws in the walk's order. A voice that has finished is still run to
  // the period's end, but its later outputs are never read: its draws then
  // get zeros and leave the generator alone.
  StereoPair* feeds[kMaxRestVoices][kMaxNoisyEntries];
  int fed[kMaxRestVoices][kMaxNoisyEntries] = {};
  StereoPair* next = cache->restDraws;
  for (int k = 0; k < count; ++k) {
    for (int j = 0; j < plans[k]->noisyCount; ++j) {
      feeds[k][j] = next;
      for (int32_t s = 0; s < kRestSamples; ++s) next += __builtin_popcount(starts[k][j][s]);
    }
  }
  int list[kMaxRestVoices];
  int listed = count;
  for (int k = 0; k < count; ++k) list[k] = k;
  for (int32_t s = 0; s < kRestSamples; ++s) {
    for (int k = 0; k < count; ++k) {
      if (ends[k] >= s) continue;
      for (int j = 0; j < plans[k]->noisyCount; ++j) {
        for (int n = __builtin_popcount(starts[k][j][s]); n > 0; --n) feeds[k][j][fed[k][j]++] = zeroPair();
      }
    }
    for (int i = listed - 1; i >= 0; --i) {
      const int k = list[i];
      for (int j = 0; j < plans[k]->noisyCount; ++j) {
        for (int n = __builtin_popcount(starts[k][j][s]); n > 0; --n) feeds[k][j][fed[k][j]++] = noise();
      }
      if (ends[k] != s) continue;
      // Taken out of the list as detachVoice does: the last entry fills the gap.
      --listed;
      if (i != listed) list[i] = list[listed];
    }
  }
  // The rest of each voice, its noisy entries fed their draws.
  for (int k = 0; k < count; ++k) {
    VoicePlan& p = *plans[k];
    currentVoice = voices[k];
    fillRestParams(p, voices[k]);
    keepFirstBuffers(p, cache->restFirst[k], true);
    int j = 0;
    for (int i = p.firstCount; i < p.count; ++i) {
      const int entry = p.order[i];
      if (j < p.noisyCount && entry == p.noisy[j]) {
        noiseFeed = {feeds[k][j], feeds[k][j] + fed[k][j]};
        runEntry(p, entry, start, kRestSamples);
        noiseFeed = {};
        ++j;
      } else {
        runEntry(p, entry, start, kRestSamples);
      }
    }
    const NodeBlock& root = p.blocks[p.count - 1];
    for (int32_t s = 0; s <= ends[k] && s < kRestSamples; ++s) outputs[k][s] = root.output[s];
  }
  sampleTick = tick;
  currentVoice = shownVoice;
  return true;
}

}  // namespace synth
