// Voice manager process routine: held-note summary, control steps (glide time,
// note-offs, polyphony, note-ons with stealing, bend), then the per-sample walk
// over sounding voices, or on a control tick, where voice_blocks.h allows it,
// the whole control period voice after voice. With workers, runs of such
// periods up to the score's next event for the manager, and the effect chain
// above it, are rendered ahead of the walk on a worker. Allocates only when a
// voice starts (its sub-graph).
#include "synth/voice_manager.h"

#include <x86intrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "synth/chain_blocks.h"
#include "synth/dsp_math.h"
#include "synth/event_horizon.h"
#include "synth/graph_builder.h"
#include "synth/node_families.h"
#include "synth/voice_schedule.h"

namespace synth {

int splitRunParts = 0;
uint64_t voiceSplitPeriods = 0;

void queueNoteOn(SynthNode* manager, int note, int velocity, uint32_t serial) {
  VoicePool* pool = voicePool(manager);
  ManagerWork* w = managerWork(manager);
  pool->heldDirty = 1;
  pool->noteSerials[note] = serial;
  if (w->onCount < kQueueCapacity) w->onQueue[w->onCount++] = static_cast<uint32_t>(note + 256 * velocity);
}

void queueNoteOff(SynthNode* manager, int note) {
  VoicePool* pool = voicePool(manager);
  ManagerWork* w = managerWork(manager);
  pool->heldDirty = 1;
  pool->noteSerials[note] = 0;
  if (w->offCount < kQueueCapacity) w->offQueue[w->offCount++] = static_cast<uint32_t>(note);
}

namespace {

StereoPair noteToPair(int note) { return splat(static_cast<double>(note)); }

void summarizeHeld(VoicePool* pool) {
  pool->heldCount = 0;
  pool->lowestHeld = 128;
  bool first = true;
  for (int note = 127; note >= 0; --note) {
    if (pool->noteSerials[note] == 0) continue;
    ++pool->heldCount;
    if (first) pool->highestHeld = note;
    first = false;
    pool->lowestHeld = note;
  }
}

void retarget(Voice* v, int note) {
  v->note = note;
  v->glideTo = noteToPair(note);
  v->glideFrom = v->glideNote;
  v->glideClock = zeroPair();
}

// The bend input is most often a constant: the factor of its last value is
// kept and computed again only when the value's bits change.
void controlBendFactor(ManagerWork* w, const StereoPair& bend) {
  if (w->bendKnown != 0 && std::memcmp(&w->bendSeen, &bend, sizeof bend) == 0) return;
  w->bendFactor = pitchRatio(bend);
  w->bendSeen = bend;
  w->bendKnown = 1;
}

void controlGlideTime(SynthNode* node, ManagerWork* w) {
  const StereoPair& glide = node->inputs[2]->output;
  if (isZero(glide)) {
    w->glideTime = zeroPair();
    return;
  }
  // A lane at 1.0 or more glides for one sample.
  w->glideTime = select(cmpGe(glide, dspConst[kOne]), dspConst[kOne], tempoTime(glide));
}

// The most recently pressed note still held, searched from highest to lowest.
int latestHeldNote(const VoicePool* pool, uint32_t* serial) {
  int found = -1;
  *serial = 0;
  for (int note = pool->highestHeld; note >= pool->lowestHeld; --note) {
    if (pool->noteSerials[note] > *serial) {
      *serial = pool->noteSerials[note];
      found = note;
    }
  }
  return found;
}

void controlNoteOffs(VoicePool* pool, ManagerWork* w) {
  while (w->offCount > 0) {
    const int note = static_cast<int>(w->offQueue[--w->offCount] & 0xFF);
    Voice* v = nullptr;
    for (int i = pool->voiceCount - 1; i >= 0 && v == nullptr; --i) {
      Voice* candidate = &pool->voices[pool->activeList[i]];
      if (candidate->note == note) v = candidate;
    }
    if (v == nullptr) continue;
    if (v == pool->legatoVoice) {
      if (pool->highestHeld >= pool->lowestHeld) {
        uint32_t serial;
        const int back = latestHeldNote(pool, &serial);
        if (serial != 0) {
          retarget(v, back);
          continue;
        }
      }
      pool->legatoVoice = nullptr;
    }
    v->note = -1;
    v->param[kParamGate] = zeroPair();
  }
}

// Free slot from P - 1 down; else the oldest released voice; else the oldest held.
Voice* takeSlot(VoicePool* pool, int polyphony) {
  for (int slot = polyphony - 1; slot >= 0; --slot) {
    if (pool->voices[slot].root == nullptr) {
      pool->activeList[pool->voiceCount++] = slot;
      return &pool->voices[slot];
    }
  }
  Voice* released = nullptr;
  Voice* held = nullptr;
  for (int slot = polyphony - 1; slot >= 0; --slot) {
    Voice* v = &pool->voices[slot];
    Voice*& best = v->note == -1 ? released : held;
    if (best == nullptr || v->allocSerial < best->allocSerial) best = v;
  }
  Voice* stolen = released != nullptr ? released : held;
  freeVoiceGraph(stolen->root);
  return stolen;
}

void controlNoteOns(SynthNode* node, VoicePool* pool, ManagerWork* w, int polyphony) {
  while (w->onCount > 0) {
    const uint32_t entry = w->onQueue[--w->onCount];
    const int note = static_cast<int>(entry & 0xFF);
    const int velocity = static_cast<int>(entry >> 8);
    if (pool->legatoVoice != nullptr) {
      retarget(pool->legatoVoice, note);
      continue;
    }
    Voice* v = takeSlot(pool, polyphony);
    v->allocSerial = voiceSerial++;
    v->note = note;
    v->notePos = noteToPair(note) / dspConst[kSevenBitScale];
    v->param[kParamVelocity] = splat(static_cast<double>(velocity)) / dspConst[kSevenBitScale];
    v->baseFreq = noteIncrement(noteToPair(note));
    v->param[kParamGate] = dspConst[kOne];
    v->param[kParamTrigger] = dspConst[kOne];
    v->root = buildNode(activePatch.words[node->wordIndex + 1], BuildMode::kPerVoice);  // input-0 word
    const int slot = static_cast<int>(v - pool->voices);
    const bool safe = voiceIsBlockSafe(v->root, node, &pool->reach[slot]);
    pool->blockSafe[slot] = safe && pool->reach[slot].noiseAtCycles == 0 ? 1 : 0;
    pool->restSafe[slot] = safe && pool->reach[slot].globals[0] == nullptr ? 1 : 0;
    // Every voice of the manager is built from the same template.
    const bool startOnly = pool->blockSafe[slot] != 0 && pool->reach[slot].drawsAtStartOnly != 0;
    pool->newVoiceDraws = static_cast<int32_t>(startOnly ? ManagerDraws::kFirstSample : ManagerDraws::kAnySample);
    if (!isZero(w->glideTime)) {
      pool->legatoVoice = v;
      v->glideTo = v->glideFrom = noteToPair(note);
      // A second note-on in this same tick retargets from glideNote, which
      // must already hold this note rather than the slot's previous one.
      v->glideNote = v->glideTo;
      v->glideClock = zeroPair();
    }
  }
}

void advanceGlide(Voice* v, const ManagerWork* w) {
  const StereoPair t = pairMin(v->glideClock / w->glideTime, dspConst[kOne]);  // 0/0 gives 1.0
  v->glideNote = t * (v->glideTo - v->glideFrom) + v->glideFrom;
  v->notePos = v->glideNote / dspConst[kSevenBitScale];
  v->baseFreq = noteIncrement(v->glideNote);
  v->glideClock += dspConst[kOne];
}

// Takes the finished voice at activeList position i out of the pool, leaving
// its graph to the caller; the last entry fills the gap.
void detachVoice(VoicePool* pool, int i, Voice* v) {
  v->root = nullptr;
  --pool->voiceCount;
  if (i != pool->voiceCount) pool->activeList[i] = pool->activeList[pool->voiceCount];
  if (v == pool->legatoVoice) pool->legatoVoice = nullptr;
}

// Releases the finished voice at activeList position i and its graph.
void releaseVoice(VoicePool* pool, int i, Voice* v) {
  freeVoiceGraph(v->root);
  detachVoice(pool, i, v);
}

// Whether this control period can run voice after voice: the manager is read
// in every sample of it (no conditional pull encloses it but a Wake that is
// sure to stay awake), its bend, glide and spare inputs are constants, and
// every voice runs on its own (voice_blocks.h) with its random holds drawn.
bool blockAllowed(const SynthNode* node, const VoicePool* pool, const PullGuard& guard, bool emptyAllowed = false) {
  if (!voiceBlocksOn || guard.depth != 0 || (pool->voiceCount == 0 && !emptyAllowed)) return false;
  for (int k = 1; k <= 3; ++k) {
    if (node->inputs[k]->process != processConstant) return false;
  }
  if (guard.wake != nullptr && !wakeStaysAwake(guard.wake)) return false;
  for (int i = 0; i < pool->voiceCount; ++i) {
    const int slot = pool->activeList[i];
    if (pool->blockSafe[slot] == 0) return false;
    for (SynthNode* const* h = pool->reach[slot].holds; *h != nullptr; ++h) {
      if (isZero((*h)->output)) return false;
    }
  }
  return true;
}

// Collects the private global nodes the voices read, with their state now.
bool gatherBlockGlobals(VoicePool* pool) {
  pool->blockGlobalCount = 0;
  for (int i = 0; i < pool->voiceCount; ++i) {
    for (SynthNode* const* g = pool->reach[pool->activeList[i]].globals; *g != nullptr; ++g) {
      bool known = false;
      for (int j = 0; j < pool->blockGlobalCount && !known; ++j) known = pool->blockGlobals[j].node == *g;
      if (known) continue;
      if (pool->blockGlobalCount == kMaxVoiceGlobals * 2) return false;
      auto& b = pool->blockGlobals[pool->blockGlobalCount++];
      b.node = *g;
      b.last = -1;
      b.tick = (*g)->lastTick;
      b.output = (*g)->output;
      b.active = (*g)->active;
    }
  }
  return true;
}

// Before a voice's sample s: a global node already computed for s shows that
// value (and counts as evaluated in this sample); one not yet computed shows
// its latest state, so that the voice's read computes it.
void showBlockGlobals(VoicePool* pool, uint32_t start, int32_t s) {
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    auto& b = pool->blockGlobals[j];
    SynthNode* g = b.node;
    if (b.last >= s) {
      g->lastTick = start + static_cast<uint32_t>(s);
      g->output = b.outputs[s];
      g->active = b.actives[s];
    } else {
      g->lastTick = b.tick;
      g->output = b.output;
      g->active = b.active;
    }
  }
}

// After a voice's sample s: keeps what the voice computed for the first time.
void keepBlockGlobals(VoicePool* pool, uint32_t start, int32_t s) {
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    auto& b = pool->blockGlobals[j];
    SynthNode* g = b.node;
    if (s > b.last && g->lastTick == start + static_cast<uint32_t>(s)) {
      b.last = s;
      b.tick = g->lastTick;
      b.output = b.outputs[s] = g->output;
      b.active = b.actives[s] = g->active;
    }
  }
}

// After the period: each global node holds its latest state again.
void settleBlockGlobals(VoicePool* pool) {
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    const auto& b = pool->blockGlobals[j];
    b.node->lastTick = b.tick;
    b.node->output = b.output;
    b.node->active = b.active;
  }
}

// The manager's private global nodes for a node-major voice (voice_schedule.h).
struct VoiceGlobals {
  VoicePool* pool;
  int slot;
};

bool keptGlobalValues(void* context, const SynthNode* node, BlockInput* in) {
  const VoicePool* pool = static_cast<VoiceGlobals*>(context)->pool;
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    const auto& b = pool->blockGlobals[j];
    if (b.node != node) continue;
    // Never run: its first control tick may draw noise, in the walk's order.
    if (b.tick == 0) return false;
    *in = {b.outputs, b.actives, kControlPeriod - 1, kControlPeriod - 1};
    return true;
  }
  return false;
}

// The voice's private global nodes for samples 0 to last node after node:
// each over the samples not yet kept, by its block routine, after the ones it
// reads. Every one must have run (its first control tick may draw noise) and
// read only constants and the others. False when they do not allow it; the
// ones computed by then are kept, as the sample walk keeps them.
bool computeGlobalsByNodes(VoicePool* pool, int slot, uint32_t start, int32_t last) {
  SynthNode* const* globals = pool->reach[slot].globals;
  int count = 0;
  int index[kMaxVoiceGlobals];  // blockGlobals entry of each of the voice's globals
  bool kept = true;             // all of them kept through `last` by the voices before
  for (; globals[count] != nullptr; ++count) {
    index[count] = -1;
    for (int j = 0; j < pool->blockGlobalCount; ++j) {
      if (pool->blockGlobals[j].node == globals[count]) index[count] = j;
    }
    if (index[count] < 0) return false;
    const auto& b = pool->blockGlobals[index[count]];
    if (b.tick == 0 || nodeTypes.block[globals[count]->type] == nullptr) return false;
    kept = kept && b.last >= last;
  }
  if (kept) return true;
  // Bit m of needs[i]: global i reads global m; any other input must be a constant.
  uint32_t needs[kMaxVoiceGlobals] = {};
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < globals[i]->inputCount; ++k) {
      const SynthNode* in = globals[i]->inputs[k];
      int m = 0;
      while (m < count && globals[m] != in) ++m;
      if (m < count) {
        needs[i] |= 1u << m;
      } else if (in == nullptr || in->process != processConstant) {
        return false;
      }
    }
  }
  for (uint32_t done = 0, all = (1u << count) - 1; done != all;) {
    const uint32_t before = done;
    for (int i = 0; i < count; ++i) {
      if ((done >> i & 1) != 0 || (needs[i] & ~done) != 0) continue;
      done |= 1u << i;
      auto& b = pool->blockGlobals[index[i]];
      const int32_t from = b.last + 1;
      if (from > last) continue;
      SynthNode* g = globals[i];
      BlockInput in[kMaxInputs];
      for (int k = 0; k < g->inputCount; ++k) {
        const SynthNode* input = g->inputs[k];
        int m = 0;
        while (m < count && globals[m] != input) ++m;
        if (m == count) {
          in[k] = {&input->output, &input->active, 0, 0};
        } else {
          auto& source = pool->blockGlobals[index[m]];
          in[k] = {source.outputs + from, source.actives + from, kControlPeriod - 1, kControlPeriod - 1};
        }
      }
      NodeBlock block{};
      block.node = g;
      block.start = start + static_cast<uint32_t>(from);
      block.samples = last - from + 1;
      block.output = b.outputs + from;
      block.active = b.actives + from;
      block.in = in;
      // A type that never writes its active pair shows the one it has.
      for (int32_t s = from; s <= last; ++s) b.actives[s] = g->active;
      runNodeBlock(block);
      g->lastTick = start + static_cast<uint32_t>(last);
      b.last = last;
      b.tick = g->lastTick;
      b.output = g->output;
      b.active = g->active;
    }
    if (done == before) return false;  // a cycle among them: only the sample walk can order it
  }
  return true;
}

// The voice's private global nodes for samples 0 to last, each computed once
// per sample as the walk below computes them.
void computeGlobalsThrough(void* context, int32_t last) {
  VoicePool* pool = static_cast<VoiceGlobals*>(context)->pool;
  const int slot = static_cast<VoiceGlobals*>(context)->slot;
  const uint32_t start = pool->blockStart;
  if (computeGlobalsByNodes(pool, slot, start, last)) return;
  // Samples that a voice before this one computed are kept already.
  int32_t from = last + 1;
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    for (SynthNode* const* g = pool->reach[slot].globals; *g != nullptr; ++g) {
      if (*g == pool->blockGlobals[j].node && pool->blockGlobals[j].last + 1 < from)
        from = pool->blockGlobals[j].last + 1;
    }
  }
  for (int32_t s = from; s <= last; ++s) {
    sampleTick = start + static_cast<uint32_t>(s);
    showBlockGlobals(pool, start, s);
    for (SynthNode* const* g = pool->reach[slot].globals; *g != nullptr; ++g) pull(*g);
    keepBlockGlobals(pool, start, s);
  }
}

// The private global nodes of a split run's row, which its globals task
// computed ahead for every sample.
struct SplitGlobals {
  VoicePool* pool;
  int32_t row;
};

bool splitGlobalValues(void* context, const SynthNode* node, BlockInput* in) {
  const auto* split = static_cast<const SplitGlobals*>(context);
  VoicePool* pool = split->pool;
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    if (pool->blockGlobals[j].node != node) continue;
    *in = {pool->globalOutputs[split->row][j], pool->globalActives[split->row][j], kControlPeriod - 1,
           kControlPeriod - 1};
    return true;
  }
  return false;
}

void splitGlobalsComputed(void*, int32_t) {}

// The whole period of one voice node after node, where its sub-graph allows
// it (voice_schedule.h): its parameters of each sample as the walk below
// sets them, then its nodes' block routines. In a split run whose voices
// read private globals, `splitRow` is the run's row, whose globals are
// computed already; otherwise -1.
bool renderVoiceByNodes(VoicePool* pool, const ManagerWork* w, Voice* v, int slot, uint32_t start, int32_t splitRow) {
  VoiceGlobals globals = {pool, slot};
  SplitGlobals split = {pool, splitRow};
  const PlanGlobals plan = splitRow >= 0 ? PlanGlobals{&split, splitGlobalValues, splitGlobalsComputed, true}
                                         : PlanGlobals{&globals, keptGlobalValues, computeGlobalsThrough, false};
  if (!planVoicePeriod(v, start, plan)) return false;
  VoicePeriodParams& params = plannedVoiceParams();
  const uint32_t rows = plannedParamRows();
  // Only a gliding voice's pitch and frequency change after the first sample.
  const bool glides = v == pool->blockLegato;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    if (glides) advanceGlide(v, w);
    v->param[kParamPitch] = v->notePos + pool->blockBend;
    v->param[kParamFreq] = v->baseFreq * w->bendFactor;
    if (s == 0) {
      for (int k = 0; k < kVoiceParamCount; ++k) params[0][k] = v->param[k];
    } else {
      for (uint32_t m = rows; m != 0; m &= m - 1) params[s][__builtin_ctz(m)] = v->param[__builtin_ctz(m)];
    }
    v->param[kParamTrigger] = zeroPair();
    if (glides) continue;
    // The rest of the period shows the values of its second sample.
    for (uint32_t m = rows; m != 0; m &= m - 1) {
      const int k = __builtin_ctz(m);
      for (uint32_t r = 1; r < kControlPeriod; ++r) params[r][k] = v->param[k];
    }
    break;
  }
  pool->voiceEnd[slot] = runPlannedVoice(v, pool->voiceOutputs[slot]);
  return true;
}

// Evaluates the voice in `slot` for samples [from, to) of the period from
// `start` into its voiceOutputs and voiceEnd; true when it ran node after
// node (as it always does in a split run's row `splitRow`, see splitRun).
// The caller keeps the thread's sample, voice and pull depth.
bool renderVoiceSlot(VoicePool* pool, int slot, uint32_t start, uint32_t from, uint32_t to, int32_t splitRow = -1) {
  if (pool->voiceEnd[slot] < static_cast<int32_t>(from)) return false;
  const ManagerWork* w = pool->blockWork;
  Voice* v = &pool->voices[slot];
  SynthNode* root = v->root;
  if (from == 0 && to == kControlPeriod && renderVoiceByNodes(pool, w, v, slot, start, splitRow)) return true;
  for (uint32_t s = from; s < to; ++s) {
    sampleTick = start + s;
    currentVoice = v;
    if (v == pool->blockLegato) advanceGlide(v, w);
    v->param[kParamPitch] = v->notePos + pool->blockBend;
    v->param[kParamFreq] = v->baseFreq * w->bendFactor;
    showBlockGlobals(pool, start, static_cast<int32_t>(s));
    pool->voiceOutputs[slot][s] = pull(root);
    keepBlockGlobals(pool, start, static_cast<int32_t>(s));
    v->param[kParamTrigger] = zeroPair();
    if (isZero(root->active)) {
      pool->voiceEnd[slot] = static_cast<int32_t>(s);
      return false;
    }
  }
  return false;
}

// Evaluates the period's voices for samples [from, to), each voice for all
// of them before the next, in the order of the first sample's walk. Leaves
// the calling thread's sample and voice as they were.
void renderVoiceSamples(VoicePool* pool, uint32_t from, uint32_t to) {
  const uint32_t tick = sampleTick;
  Voice* const voice = currentVoice;
  uint64_t byNodes = 0;
  ++pullGuard.depth;
  for (int i = pool->blockSlotCount - 1; i >= 0; --i)
    byNodes += renderVoiceSlot(pool, pool->blockSlots[i], pool->blockStart, from, to) ? 1 : 0;
  --pullGuard.depth;
  if (byNodes != 0) nodeMajorVoicePeriods.fetch_add(byNodes, std::memory_order_relaxed);
  sampleTick = tick;
  currentVoice = voice;
}

// The whole period.
void renderVoicePeriod(VoicePool* pool) {
  renderVoiceSamples(pool, 0, kControlPeriod);
  settleBlockGlobals(pool);
}

// Replays the walks of the period's samples into a row of blockOutputs: the
// same sums in the same order as sample by sample, and finished voices
// released where they finished. A worker leaves their graphs in runFreed for
// the render thread, which owns the free stack.
// The voices' outputs and ends come per slot from `outputs` and `ends`; the
// samples before `from` were walked.
void replayVoiceBlock(VoicePool* pool, int32_t row, bool onWorker, const StereoPair (*outputs)[kControlPeriod],
                      const int32_t* ends, uint32_t from = 0) {
  for (uint32_t s = from; s < kControlPeriod; ++s) {
    StereoPair sum = zeroPair();
    Voice* last = nullptr;
    for (int i = pool->voiceCount - 1; i >= 0; --i) {
      const int slot = pool->activeList[i];
      Voice* v = &pool->voices[slot];
      last = v;
      sum += outputs[slot][s];
      if (ends[slot] != static_cast<int32_t>(s)) continue;
      if (onWorker) {
        pool->runFreed[pool->runFreedCount++] = v->root;
        detachVoice(pool, i, v);
      } else {
        releaseVoice(pool, i, v);
      }
    }
    pool->blockOutputs[row][s] = sum;
    pool->blockLastVoice[row][s] = last;
  }
}

// Takes the period's voice list and what the voices read besides their own
// nodes, so that the period can run apart from the walk.
void prepareVoiceBlock(VoicePool* pool, ManagerWork* w, const StereoPair& bend, uint32_t start) {
  pool->blockStart = start;
  pool->blockWork = w;
  pool->blockBend = bend;
  pool->blockLegato = pool->legatoVoice;
  pool->blockSlotCount = pool->voiceCount;
  for (int i = 0; i < pool->voiceCount; ++i) {
    pool->blockSlots[i] = pool->activeList[i];
    pool->voiceEnd[pool->activeList[i]] = kControlPeriod;
  }
}

// The effect chain for the run's period `row`, whose voices are replayed:
// node after node, or else sample by sample as the walk would, with the
// manager showing its row's sums.
void renderChainPeriod(VoicePool* pool, int32_t row) {
  const uint32_t start = pool->runStart + kControlPeriod * static_cast<uint32_t>(row);
  const uint32_t tick = sampleTick;
  const PullGuard guard = pullGuard;
  pullGuard = {pool->chain->wake, 0};
  SynthNode* manager = pool->self;
  SynthNode* top = pool->chain->top;
  const StereoPair active = pool->heldCount > 0 ? dspConst[kOne] : zeroPair();
  // Node after node where the chain allows it (chain_blocks.h), the same values.
  if (runChainPeriod(pool->chain, manager, pool->blockOutputs[row], active, start, pool->chainOutputs[row],
                     pool->chainActives[row])) {
    pullGuard = guard;
    return;
  }
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    sampleTick = start + s;
    manager->lastTick = sampleTick;
    manager->output = pool->blockOutputs[row][s];
    manager->active = active;
    pull(top);
    pool->chainOutputs[row][s] = top->output;
    pool->chainActives[row][s] = top->active;
  }
  pullGuard = guard;
  sampleTick = tick;
}

void storeDue(WorkerTask* task, uint32_t due) {
  std::atomic_ref<uint32_t>(task->due).store(due, std::memory_order_relaxed);
}
uint32_t rowTick(const VoicePool* pool, int32_t row) {
  return pool->runStart + kControlPeriod * static_cast<uint32_t>(row);
}

// The voices' part of the run's next period. A later period needs voices
// left (or a chain to go on for: a reverb's tail) and its private globals
// gathered; otherwise the voices' part ends short, and the render thread
// takes the manager back at the first period not rendered.
void renderRunVoices(VoicePool* pool) {
  const int32_t row = pool->runDone;  // written only by the thread taking the step
  if (row > 0) {
    if ((pool->voiceCount == 0 && pool->chainLive == 0) || !gatherBlockGlobals(pool)) {
      std::atomic_ref<int32_t>(pool->runVoicesEnded).store(1, std::memory_order_release);
      return;
    }
    prepareVoiceBlock(pool, pool->blockWork, pool->blockBend,
                      pool->runStart + kControlPeriod * static_cast<uint32_t>(row));
  }
  renderVoicePeriod(pool);
  replayVoiceBlock(pool, row, true, pool->voiceOutputs, pool->voiceEnd);
  pool->runFreedEnd[row] = pool->runFreedCount;
  std::atomic_ref<int32_t>(pool->runDone).store(row + 1, std::memory_order_release);
}

int32_t loadShared(int32_t* value) { return std::atomic_ref<int32_t>(*value).load(std::memory_order_acquire); }

// The due of a task that follows others' progress (`ready` says whether its
// next step has work): that step's tick, or never while it has none. A
// producer that makes the step ready sets the due itself after publishing
// its progress; the check after the fence here sees that progress unless
// the producer's due comes later, so a ready step never keeps "never".
template <typename Ready>
void storeFollowerDue(WorkerTask* task, uint32_t tick, Ready ready) {
  if (ready()) {
    storeDue(task, tick);
    return;
  }
  storeDue(task, UINT32_MAX);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (ready()) storeDue(task, tick);
}

// Whether every part of a split run has rendered `row`.
bool partsHaveRow(VoicePool* pool, int32_t row) {
  for (int p = 0; p < pool->runParts; ++p) {
    if (loadShared(&pool->parts[p].done) <= row) return false;
  }
  return true;
}

// After the voice task's step: the chain has a period to take now (its own
// steps may have found none).
void chainMayFollow(VoicePool* pool) {
  if (pool->chainLive == 0 || loadShared(&pool->chainReleased) == 0) return;
  std::atomic_thread_fence(std::memory_order_seq_cst);
  storeDue(&pool->chainTask, rowTick(pool, loadShared(&pool->chainDone)));
}

// The voice task's step in a split run: the sums of the next row, once
// every part has rendered it, in activeList order as renderRunVoices makes
// them. A later row needs voices left or a chain to go on for.
bool replaySplitRun(VoicePool* pool) {
  const int32_t row = pool->runDone;  // written only by the thread taking the step
  if (row > 0 && pool->voiceCount == 0 && pool->chainLive == 0) {
    std::atomic_ref<int32_t>(pool->runVoicesEnded).store(1, std::memory_order_release);
    return false;
  }
  if (partsHaveRow(pool, row)) {
    int32_t lastEnd = -1;
    for (int i = 0; i < pool->voiceCount; ++i) lastEnd = std::max(lastEnd, pool->partEnds[row][pool->activeList[i]]);
    const bool hadVoices = pool->voiceCount > 0;
    replayVoiceBlock(pool, row, true, pool->partOutputs[row], pool->partEnds[row]);
    if (hadVoices && pool->voiceCount == 0) {
      pool->lastVoiceRow = row;
      pool->lastVoiceSample = lastEnd;
    }
    pool->runFreedEnd[row] = pool->runFreedCount;
    std::atomic_ref<int32_t>(pool->runDone).store(row + 1, std::memory_order_release);
    chainMayFollow(pool);
  }
  const int32_t next = pool->runDone;
  if (next == pool->runPeriods) return false;
  storeFollowerDue(&pool->blockTask, rowTick(pool, next), [pool, next] { return partsHaveRow(pool, next); });
  return true;
}

// A step of a split run's part: its voices' next period into the part
// rows. A part whose voices have all finished is done: the later rows hold
// none of them.
bool renderPartRun(void* arg) {
  auto* part = static_cast<RunPart*>(arg);
  VoicePool* pool = part->pool;
  const int32_t row = part->done;  // written only by the thread taking the step
  const uint32_t start = rowTick(pool, row);
  const auto globalsReady = [pool](int32_t r) { return pool->splitGlobals == 0 || loadShared(&pool->globalsDone) > r; };
  if (!globalsReady(row)) {
    storeFollowerDue(&part->task, start, [&] { return globalsReady(row); });
    return true;
  }
  const int32_t globalsRow = pool->splitShared != 0 ? row : -1;
  const uint32_t tick = sampleTick;
  Voice* const voice = currentVoice;
  uint64_t byNodes = 0;
  ++pullGuard.depth;
  int kept = 0;
  for (int k = 0; k < part->slotCount; ++k) {
    const int slot = part->slots[k];
    pool->voiceEnd[slot] = kControlPeriod;
    byNodes += renderVoiceSlot(pool, slot, start, 0, kControlPeriod, globalsRow) ? 1 : 0;
    std::copy_n(pool->voiceOutputs[slot], kControlPeriod, pool->partOutputs[row][slot]);
    pool->partEnds[row][slot] = pool->voiceEnd[slot];
    if (pool->voiceEnd[slot] == kControlPeriod) part->slots[kept++] = slot;
  }
  --pullGuard.depth;
  if (byNodes != 0) nodeMajorVoicePeriods.fetch_add(byNodes, std::memory_order_relaxed);
  sampleTick = tick;
  currentVoice = voice;
  part->slotCount = kept;
  const int32_t done = kept == 0 ? pool->runPeriods : row + 1;
  std::atomic_ref<int32_t>(part->done).store(done, std::memory_order_release);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const int32_t next = loadShared(&pool->runDone);
  if (next < pool->runPeriods && partsHaveRow(pool, next)) storeDue(&pool->blockTask, rowTick(pool, next));
  if (done == pool->runPeriods) return false;
  storeFollowerDue(&part->task, rowTick(pool, done), [&] { return globalsReady(done); });
  return true;
}

// A step of a split run's globals task: the private globals of the next
// row, for every sample, and their state before it (see endRun).
bool renderGlobalsRun(void* arg) {
  auto* pool = static_cast<VoicePool*>(arg);
  const int32_t row = pool->globalsDone;  // written only by the thread taking the step
  const uint32_t start = rowTick(pool, row);
  const int count = pool->blockGlobalCount;
  for (int j = 0; j < count; ++j) {
    const SynthNode* g = pool->blockGlobals[j].node;
    GlobalState& kept = pool->globalStart[row][j];
    kept.output = g->output;
    kept.active = g->active;
    kept.lastTick = g->lastTick;
    std::copy_n(g->work, kWorkPairs, kept.work);
  }
  const uint32_t tick = sampleTick;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    sampleTick = start + s;
    for (int j = 0; j < count; ++j) pull(pool->blockGlobals[j].node);
    for (int j = 0; j < count; ++j) {
      pool->globalOutputs[row][j][s] = pool->blockGlobals[j].node->output;
      pool->globalActives[row][j][s] = pool->blockGlobals[j].node->active;
    }
  }
  sampleTick = tick;
  std::atomic_ref<int32_t>(pool->globalsDone).store(row + 1, std::memory_order_release);
  std::atomic_thread_fence(std::memory_order_seq_cst);  // see storeFollowerDue
  for (int p = 0; p < pool->runParts; ++p) {
    const int32_t done = loadShared(&pool->parts[p].done);
    if (done <= row) storeDue(&pool->parts[p].task, rowTick(pool, done));
  }
  const bool more = row + 1 < pool->runPeriods;
  storeDue(&pool->globalsTask, more ? rowTick(pool, row + 1) : UINT32_MAX);
  return more;
}

// After a split run whose voices read private globals: if its last voice
// finished in the run, the globals go back to that row's start and run
// again up to that voice's last sample, as the walk computed them; the
// rows after it, computed ahead, had no reader. Render thread, every task
// of the run done.
void settleSplitGlobals(VoicePool* pool) {
  const int32_t row = pool->lastVoiceRow;
  if (row < 0) return;
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    SynthNode* g = pool->blockGlobals[j].node;
    const GlobalState& kept = pool->globalStart[row][j];
    g->output = kept.output;
    g->active = kept.active;
    g->lastTick = kept.lastTick;
    std::copy_n(kept.work, kWorkPairs, g->work);
  }
  const uint32_t tick = sampleTick;
  for (int32_t s = 0; s <= pool->lastVoiceSample; ++s) {
    sampleTick = rowTick(pool, row) + static_cast<uint32_t>(s);
    for (int j = 0; j < pool->blockGlobalCount; ++j) pull(pool->blockGlobals[j].node);
  }
  sampleTick = tick;
}

// A step of the run's voice task: the voices of the next period (or, in a
// split run, their sums). False once they are all rendered or ended short.
bool renderVoiceRun(void* arg) {
  auto* pool = static_cast<VoicePool*>(arg);
  if (pool->runParts != 0) return replaySplitRun(pool);
  renderRunVoices(pool);
  const bool more = pool->runVoicesEnded == 0 && pool->runDone < pool->runPeriods;
  storeDue(&pool->blockTask, rowTick(pool, pool->runDone));
  chainMayFollow(pool);
  return more;
}

// A step of the run's chain task, which follows the voice task (possibly on
// another thread): the chain of the next period whose voices are done, once
// the chain is released. False once it has caught up with voices that are
// over.
bool renderChainRun(void* arg) {
  auto* pool = static_cast<VoicePool*>(arg);
  const bool released = std::atomic_ref<int32_t>(pool->chainReleased).load(std::memory_order_acquire) != 0;
  // Ended is read before the count, so that an end seen means a final count.
  const bool ended = std::atomic_ref<int32_t>(pool->runVoicesEnded).load(std::memory_order_acquire) != 0;
  const int32_t voices = std::atomic_ref<int32_t>(pool->runDone).load(std::memory_order_acquire);
  if (released && pool->chainDone < voices) {
    renderChainPeriod(pool, pool->chainDone);
    std::atomic_ref<int32_t>(pool->chainDone).store(pool->chainDone + 1, std::memory_order_release);
  }
  const bool over = ended || voices == pool->runPeriods;
  if (over && pool->chainDone == voices) return false;
  storeFollowerDue(&pool->chainTask, rowTick(pool, pool->chainDone), [pool] {
    return loadShared(&pool->chainReleased) != 0 && pool->chainDone < loadShared(&pool->runDone);
  });
  return true;
}

// Waits for the run's tasks and frees the graphs of the voices that finished
// in periods the walk did not read. Render thread.
void endRun(VoicePool* pool) {
  // A run stopped before its chain was released may still evaluate it: the
  // render is ending, and nothing reads that state again.
  std::atomic_ref<int32_t>(pool->chainReleased).store(1, std::memory_order_release);
  // Each task after those it follows, so that the steps taken here always
  // find work: a stopped render ends runs whose later steps nobody needed
  // yet, and the render thread's help takes only the steps due by now.
  if (pool->splitGlobals != 0) awaitTask(&pool->globalsTask);
  for (int p = 0; p < pool->runParts; ++p) awaitTask(&pool->parts[p].task);
  awaitTask(&pool->blockTask);
  if (pool->splitGlobals != 0) settleSplitGlobals(pool);
  pool->runParts = 0;
  pool->splitGlobals = 0;
  pool->splitShared = 0;
  if (pool->chainLive != 0) awaitTask(&pool->chainTask);
  while (pool->runFreedTaken < pool->runFreedCount) freeVoiceGraph(pool->runFreed[pool->runFreedTaken++]);
  pool->blockPending = 0;
  if (pool->chainLive != 0) pool->chain->wake->inputs[0] = pool->chain->top;
  pool->chainLive = 0;
}

// On a control tick during a run, where the walk reads the manager (or its
// chain's proxy): serves the period's row once the worker has rendered it;
// false when the run ended before it. A run without its chain ends with its
// last row, whose sums are then kept; the chain's proxy serves its last row
// until offerVoiceBlocks ends the run.
bool collectRun(VoicePool* pool) {
  const auto row = static_cast<int32_t>((sampleTick - pool->runStart) / kControlPeriod);
  WorkerTask* task = pool->chainLive != 0 ? &pool->chainTask : &pool->blockTask;
  int32_t* done = pool->chainLive != 0 ? &pool->chainDone : &pool->runDone;
  // A worker ahead of the walk has rendered several rows at one look.
  if (row >= pool->runPeriods || (row >= pool->doneSeen && !awaitProgress(task, done, row + 1))) {
    endRun(pool);
    return false;
  }
  if (row >= pool->doneSeen) pool->doneSeen = loadShared(done);
  while (pool->runFreedTaken < pool->runFreedEnd[row]) freeVoiceGraph(pool->runFreed[pool->runFreedTaken++]);
  pool->blockLive = 1;
  pool->servedStart = sampleTick;
  pool->servedRow = row;
  ++voiceBlocksRendered;
  if (pool->chainLive != 0) ++voiceChainPeriods;
  if (pool->runParts != 0) ++voiceSplitPeriods;
  if (row + 1 == pool->runPeriods && pool->chainLive == 0) endRun(pool);
  return true;
}

// What the Wake reads during a run with the chain: the chain's top node's
// output and activity as the worker computed them. When the run ended short,
// the Wake reads the chain itself again from this sample on.
void processChainProxy(SynthNode* proxy) {
  if (alreadyEvaluated(proxy)) return;
  auto* pool = static_cast<VoicePool*>(proxy->buffer);
  if (isControlTick() && !collectRun(pool)) {
    SynthNode* top = pool->chain->top;
    pull(top);
    proxy->output = top->output;
    proxy->active = top->active;
    return;
  }
  const uint32_t s = sampleTick - pool->servedStart;
  proxy->output = pool->chainOutputs[pool->servedRow][s];
  proxy->active = pool->chainActives[pool->servedRow][s];
}

// Whether the run can take the chain: the walk reads the manager through
// it alone, and every node of it has run (its first control tick may draw
// noise; a Wake wakes only on a note, at a control tick).
bool chainOfferable(const VoicePool* pool) {
  const EffectChain* chain = pool->chain;
  if (chain == nullptr || pool->guard.wake != chain->wake || pool->guard.depth != 0) return false;
  if (chain->wake->inputs[0] != chain->top) return false;
  for (SynthNode* const* n = chain->nodes; *n != nullptr; ++n) {
    if ((*n)->lastTick == 0) return false;
  }
  return true;
}

// The managers met so far in this render, for offerVoiceBlocks.
constexpr int kMaxListed = 64;
SynthNode* listedManagers[kMaxListed];
int listedCount;

// The instruments whose mixers read the manager (their note events reach it).
uint32_t managerInstruments(const SynthNode* node) {
  uint32_t mask = 0;
  for (int a = 0; a < kInstrumentCount; ++a) {
    const uint32_t mixer = mixerWord(activePatch, a);
    if (mixer == kNoMixer) break;  // a patch with mixers for fewer instruments
    for (int k = 0; k < headerInputCount(activePatch.words[mixer]); ++k) {
      if (activePatch.words[mixer + 1 + k] == static_cast<uint32_t>(node->wordIndex)) mask |= 1u << a;
    }
  }
  return mask;
}

void listManager(SynthNode* node, VoicePool* pool) {
  if (pool->listed != 0 || listedCount == kMaxListed) return;
  pool->listed = 1;
  pool->instruments = managerInstruments(node);
  pool->chain = effectChainOf(node);
  pool->self = node;
  pool->chainLive = 0;
  pool->wantedOwner = listedCount % renderThreadCount();
  pool->chainWantedOwner = pool->wantedOwner;
  pool->chainTask.cycles = 0;
  pool->chainCyclesSeen = 0;
  pool->blockTask.cycles = 0;
  pool->cyclesSeen = 0;
  pool->runParts = 0;
  pool->wantedParts = 0;
  pool->splitGlobals = 0;
  pool->splitShared = 0;
  pool->globalsTask.cycles = 0;
  pool->globalsCyclesSeen = 0;
  for (RunPart& part : pool->parts) {
    part.task.cycles = 0;
    part.cyclesSeen = 0;
    part.wantedOwner = pool->wantedOwner;
  }
  listedManagers[listedCount++] = node;
}

// A period that can start before the walk reaches the manager: no note
// event waits (so the control steps change nothing the voices read, and no
// voice starts and draws noise), the manager was met before with the pull
// guard it will meet again, and the block checks hold (without voices, a
// run may still take the manager's chain, as for a reverb's tail).
bool offerable(SynthNode* node, VoicePool* pool, const ManagerWork* w) {
  if (pool->guardKnown == 0 || w->onCount != 0 || w->offCount != 0 || pool->heldDirty != 0) return false;
  if (!blockAllowed(node, pool, pool->guard, true)) return false;
  for (int i = 0; i < pool->voiceCount; ++i) {
    if (pool->reach[pool->activeList[i]].sharedController != 0) return false;
    // A global node's first control tick may draw noise: it must have run.
    for (SynthNode* const* g = pool->reach[pool->activeList[i]].globals; *g != nullptr; ++g) {
      if ((*g)->lastTick == 0) return false;
    }
  }
  return true;
}

// The periods a run from this control tick may take: up to the score's next
// event for the manager's instruments or for those whose controllers its
// voices read (the song's end counts as one), while its Wake is sure to stay
// awake. 0 = none.
int32_t runLength(const VoicePool* pool, uint32_t frame, bool withChain) {
  uint32_t mask = pool->instruments | (withChain ? pool->chain->controllerInstruments : 0);
  for (int i = 0; i < pool->voiceCount; ++i) mask |= pool->reach[pool->activeList[i]].controllerInstruments;
  const uint64_t next = nextEventAfter(mask, frame);
  auto periods = static_cast<int32_t>(std::min<uint64_t>(kRunPeriods, (next - frame) / kControlPeriod));
  while (periods > 1 && pool->guard.wake != nullptr && !wakeStaysAwake(pool->guard.wake, periods)) periods /= 2;
  return periods;
}

// Every so many control ticks the managers' next runs are given to the
// threads by their measured cost: the costliest first, each to the thread
// with the least load so far, where the render thread starts with what it
// did besides the runs (the global graph, the periods with events). A
// manager whose voices cost more than half of that is split into parts
// (where its voices allow it), so that no thread holds the render thread
// up with one manager's voices.
constexpr uint32_t kBalanceTicks = 512;
uint32_t ticksSinceBalance;
uint64_t balanceStart, waitAtBalance, ownAtBalance;

// A task to place: its cost and where its wanted owner is kept.
struct Placement {
  uint64_t cost;
  int32_t* owner;
};

void balanceOwners() {
  if (++ticksSinceBalance < kBalanceTicks) return;
  ticksSinceBalance = 0;
  const uint64_t now = __rdtsc(), wait = renderWaitCycles(), own = renderTaskCycles();
  // What the render thread spent waiting and taking steps is not its own load.
  const uint64_t window = now - balanceStart, notOwn = (wait - waitAtBalance) + (own - ownAtBalance);
  const bool first = balanceStart == 0;
  balanceStart = now;
  waitAtBalance = wait;
  ownAtBalance = own;
  const auto since = [](WorkerTask& task, uint64_t& seen) {
    const uint64_t cycles = std::atomic_ref<uint64_t>(task.cycles).load(std::memory_order_relaxed);
    const uint64_t spent = cycles - seen;
    seen = cycles;
    return spent;
  };
  const uint64_t renderLoad = window > notOwn ? window - notOwn : 0;
  const int threads = std::min(renderThreadCount(), kMaxListed + 1);
  const int maxParts = std::min(kMaxRunParts, threads - 1);
  Placement tasks[(2 + kMaxRunParts) * kMaxListed];
  int count = 0;
  for (int i = 0; i < listedCount; ++i) {
    VoicePool* pool = voicePool(listedManagers[i]);
    uint64_t voices = since(pool->blockTask, pool->cyclesSeen);
    for (RunPart& part : pool->parts) voices += since(part.task, part.cyclesSeen);
    voices += since(pool->globalsTask, pool->globalsCyclesSeen);
    const uint64_t chain = since(pool->chainTask, pool->chainCyclesSeen);
    int parts = 1;
    if (maxParts >= 2 && renderLoad > 0)
      parts = static_cast<int>(std::min<uint64_t>(maxParts, (2 * voices + renderLoad - 1) / renderLoad));
    pool->wantedParts = parts >= 2 ? parts : 0;
    if (parts >= 2) {
      // The replays are cheap beside the voices.
      tasks[count++] = {0, &pool->wantedOwner};
      for (int p = 0; p < parts; ++p)
        tasks[count++] = {voices / static_cast<uint64_t>(parts), &pool->parts[p].wantedOwner};
    } else {
      tasks[count++] = {voices, &pool->wantedOwner};
    }
    tasks[count++] = {chain, &pool->chainWantedOwner};
  }
  if (first) return;
  std::stable_sort(tasks, tasks + count, [](const Placement& x, const Placement& y) { return x.cost > y.cost; });
  uint64_t load[kMaxListed + 1] = {renderLoad};
  for (int i = 0; i < count; ++i) {
    int best = threads - 1;
    for (int t = threads - 2; t >= 0; --t) {
      if (load[t] < load[best]) best = t;
    }
    load[best] += tasks[i].cost;
    *tasks[i].owner = best;
  }
}

// From here on the Wake reads the chain's outputs through the proxy, and the
// worker may evaluate the chain. At the run's first tick, before the walk.
void releaseChain(VoicePool* pool) {
  SynthNode* proxy = &pool->chainProxy;
  proxy->process = processChainProxy;
  proxy->lastTick = 0;
  proxy->buffer = pool;
  proxy->isGlobal = 1;
  proxy->type = pool->chain->top->type;
  pool->chain->wake->inputs[0] = proxy;
  std::atomic_ref<int32_t>(pool->chainReleased).store(1, std::memory_order_release);
  std::atomic_thread_fence(std::memory_order_seq_cst);  // see storeFollowerDue
  storeDue(&pool->chainTask, pool->runStart);
}

// Whether the run's voices can be rendered by several threads at once
// although they read private globals or controllers: few globals, read by
// every voice (so that they run in every sample a voice does), keeping no
// buffer and reading no controller, and every voice planned node after node
// (the sample-by-sample walk would write the shared nodes from two
// threads). The plans made here evaluate the voices' controllers for the
// run, whose controller values stay as they are until its end
// (runLength); the parts' plans then only read them.
bool sharedReadsSplittable(VoicePool* pool) {
  if (pool->blockGlobalCount > kMaxSplitGlobals) return false;
  for (int j = 0; j < pool->blockGlobalCount; ++j) {
    const SynthNode* g = pool->blockGlobals[j].node;
    if (g->buffer != nullptr) return false;
    for (int k = 0; k < g->inputCount; ++k) {
      if (g->inputs[k] != nullptr && g->inputs[k]->type == kController) return false;
    }
  }
  for (int i = 0; i < pool->voiceCount; ++i) {
    const int slot = pool->activeList[i];
    int count = 0;
    while (pool->reach[slot].globals[count] != nullptr) ++count;
    VoiceGlobals globals = {pool, slot};
    if (count != pool->blockGlobalCount || !planVoicePeriod(&pool->voices[slot], pool->runStart,
                                                            {&globals, keptGlobalValues, computeGlobalsThrough, false}))
      return false;
  }
  return true;
}

// Splits the run's voices over the parts the balance asks for, dealt out in
// turn, where they read nothing global but constants and private globals
// (no two threads then write one node) and the manager's slots fit the part
// rows.
void splitRun(const SynthNode* node, VoicePool* pool) {
  pool->runParts = 0;
  pool->splitGlobals = 0;
  pool->splitShared = 0;
  const int wanted = splitRunParts != 0 ? std::min(splitRunParts, kMaxRunParts) : pool->wantedParts;
  const int parts = std::min(wanted, pool->voiceCount);
  if (parts < 2 || (kMaxVoices >> managerPolyShift(node->params[1])) > kPartSlots) return;
  bool shared = pool->blockGlobalCount != 0;
  for (int i = 0; i < pool->voiceCount; ++i)
    shared = shared || pool->reach[pool->activeList[i]].controllerInstruments != 0;
  if (shared && !sharedReadsSplittable(pool)) return;
  pool->splitGlobals = pool->blockGlobalCount != 0 ? 1 : 0;
  pool->splitShared = shared ? 1 : 0;
  pool->globalsDone = 0;
  pool->lastVoiceRow = -1;
  pool->globalsTask.run = renderGlobalsRun;
  pool->globalsTask.arg = pool;
  storeDue(&pool->globalsTask, pool->runStart);
  setTaskOwner(&pool->globalsTask, pool->wantedOwner);
  for (int p = 0; p < parts; ++p) {
    RunPart& part = pool->parts[p];
    part.task.run = renderPartRun;
    part.task.arg = &part;
    part.pool = pool;
    part.done = 0;
    part.slotCount = 0;
    storeDue(&part.task, pool->splitGlobals != 0 ? UINT32_MAX : pool->runStart);
    setTaskOwner(&part.task, part.wantedOwner);
  }
  for (int i = 0; i < pool->voiceCount; ++i) {
    RunPart& part = pool->parts[i % parts];
    part.slots[part.slotCount++] = pool->activeList[i];
  }
  pool->runParts = parts;
}

// Offers a run from sampleTick `start`: now, before the walk, or during the
// walk's period before it, once the render thread has rendered that period
// itself (after its note events), so that the worker has that period's walk
// to get ahead. The voices' state is final for `start` either way; the chain
// is released at `start`. False when there are no workers.
bool offerRun(SynthNode* node, VoicePool* pool, ManagerWork* w, uint32_t start) {
  const bool withChain = chainOfferable(pool);
  if (pool->voiceCount == 0 && !withChain) return true;
  // runLength counts from the current period, which an early run skips.
  const int32_t periods =
      runLength(pool, sampleTick - 1, withChain) - static_cast<int32_t>((start - sampleTick) / kControlPeriod);
  if (periods <= 0 || !gatherBlockGlobals(pool)) return true;
  prepareVoiceBlock(pool, w, node->inputs[1]->output, start);
  pool->runStart = start;
  pool->runPeriods = periods;
  pool->runDone = 0;
  pool->runVoicesEnded = 0;
  pool->chainDone = 0;
  pool->chainReleased = 0;
  pool->runFreedCount = 0;
  pool->runFreedTaken = 0;
  pool->doneSeen = 0;
  pool->blockTask.run = renderVoiceRun;
  pool->blockTask.arg = pool;
  pool->chainTask.run = renderChainRun;
  pool->chainTask.arg = pool;
  pool->chainLive = withChain ? 1 : 0;
  splitRun(node, pool);
  storeDue(&pool->blockTask, pool->runParts != 0 ? UINT32_MAX : start);
  storeDue(&pool->chainTask, UINT32_MAX);
  setTaskOwner(&pool->blockTask, pool->wantedOwner);
  setTaskOwner(&pool->chainTask, pool->chainWantedOwner);
  pool->blockPending = offerTask(&pool->blockTask) ? 1 : 0;
  if (pool->blockPending == 0) {
    pool->chainLive = 0;
    pool->runParts = 0;
    pool->splitGlobals = 0;
    pool->splitShared = 0;
    return false;
  }
  if (pool->splitGlobals != 0) offerTask(&pool->globalsTask);
  for (int p = 0; p < pool->runParts; ++p) offerTask(&pool->parts[p].task);
  if (withChain) offerTask(&pool->chainTask);
  if (start == sampleTick) {
    if (withChain) releaseChain(pool);
  } else {
    wakeWorkers();
  }
  return true;
}

// At the second sample of a period whose first the walk made (its control
// step included), the rest of the period voice after voice, node after node
// (voice_schedule.h), served from the inline row as a voice block is. The
// checks are blockAllowed's, but the voices may draw noise at cycle starts:
// runPeriodRests then draws for them here, in the walk's order, so no other
// node may draw before the period ends: none other that draws at cycle
// starts lives, and every RandomHold has drawn (draws on first control ticks
// and voice starts come at control ticks only).
bool renderPeriodRest(SynthNode* node, VoicePool* pool, ManagerWork* w, const StereoPair& bend, uint32_t previousTick) {
  if (!voiceBlocksOn || (sampleTick & (kControlPeriod - 1)) != 2 || previousTick != sampleTick - 1) return false;
  const int count = pool->voiceCount;
  if (count == 0 || count > kMaxRestVoices || pool->legatoVoice != nullptr || pullGuard.depth != 0) return false;
  for (int k = 1; k <= 3; ++k) {
    if (node->inputs[k]->process != processConstant) return false;
  }
  if (pullGuard.wake != nullptr && !wakeStaysAwake(pullGuard.wake)) return false;
  Voice* voices[kMaxRestVoices];
  StereoPair* outputs[kMaxRestVoices];
  int32_t ends[kMaxRestVoices];
  int noisy = 0;
  for (int i = 0; i < count; ++i) {
    const int slot = pool->activeList[i];
    if (pool->restSafe[slot] == 0) return false;
    noisy += pool->reach[slot].noiseAtCycles;
    voices[i] = &pool->voices[slot];
    outputs[i] = &pool->voiceOutputs[slot][1];
    // The parameters the walk gives the voice in every sample of the rest.
    voices[i]->param[kParamPitch] = voices[i]->notePos + bend;
    voices[i]->param[kParamFreq] = voices[i]->baseFreq * w->bendFactor;
  }
  if (noisy > 0 && (noisy != liveCycleNoiseNodes || !everyHoldDrawn())) return false;
  ++pullGuard.depth;
  const bool done = runPeriodRests(voices, count, sampleTick, outputs, ends);
  --pullGuard.depth;
  if (!done) return false;
  prepareVoiceBlock(pool, w, bend, sampleTick - 1);
  for (int i = 0; i < count; ++i) {
    pool->voiceEnd[pool->activeList[i]] =
        ends[i] < static_cast<int32_t>(kControlPeriod) - 1 ? ends[i] + 1 : kControlPeriod;
  }
  replayVoiceBlock(pool, kInlineRow, false, pool->voiceOutputs, pool->voiceEnd, 1);
  pool->blockLive = 1;
  pool->servedStart = sampleTick - 1;
  pool->servedRow = kInlineRow;
  return true;
}

// What the walk's read of a manager records, whatever the sample: the guard
// it is read under, its place among the listed managers, and the held notes'
// summary once they changed.
void recordVisit(SynthNode* node, VoicePool* pool) {
  pool->guard = pullGuard;
  pool->guardKnown = 1;
  listManager(node, pool);
  if (pool->heldDirty != 0) {
    summarizeHeld(pool);
    pool->heldDirty = 0;
  }
}

void processVoiceManager(SynthNode* node) {
  const uint32_t previousTick = node->lastTick;
  if (alreadyEvaluated(node)) return;
  const StereoPair& bend = pull(node->inputs[1]);
  pull(node->inputs[2]);
  pull(node->inputs[3]);
  VoicePool* pool = voicePool(node);
  ManagerWork* w = managerWork(node);
  recordVisit(node, pool);
  if (isControlTick()) {
    // A period of a run was offered with its control step done.
    if (pool->blockPending == 0 || !collectRun(pool)) {
      controlGlideTime(node, w);
      controlNoteOffs(pool, w);
      const int polyphony = kMaxVoices >> managerPolyShift(node->params[1]);
      controlNoteOns(node, pool, w, polyphony);
      controlBendFactor(w, bend);
      pool->blockLive = blockAllowed(node, pool, pullGuard) && gatherBlockGlobals(pool) ? 1 : 0;
      if (pool->blockLive != 0) {
        prepareVoiceBlock(pool, w, bend, sampleTick);
        renderVoicePeriod(pool);
        replayVoiceBlock(pool, kInlineRow, false, pool->voiceOutputs, pool->voiceEnd);
        pool->servedStart = sampleTick;
        pool->servedRow = kInlineRow;
        ++voiceBlocksRendered;
        // The next periods can go to a worker at once, while the walk
        // finishes this one.
        if (voiceWorkerCount() > 0 && offerable(node, pool, w)) offerRun(node, pool, w, sampleTick + kControlPeriod);
      }
    }
  }
  if (pool->blockLive == 0) renderPeriodRest(node, pool, w, bend, previousTick);
  if (pool->blockLive != 0 && sampleTick - pool->servedStart < kControlPeriod) {
    const uint32_t s = sampleTick - pool->servedStart;
    Voice* last = pool->blockLastVoice[pool->servedRow][s];
    if (last != nullptr) currentVoice = last;
    node->output = pool->blockOutputs[pool->servedRow][s];
    node->active = pool->heldCount > 0 ? dspConst[kOne] : zeroPair();
    return;
  }
  StereoPair sum = zeroPair();
  for (int i = pool->voiceCount - 1; i >= 0; --i) {
    Voice* v = &pool->voices[pool->activeList[i]];
    currentVoice = v;
    if (v == pool->legatoVoice) advanceGlide(v, w);
    v->param[kParamPitch] = v->notePos + bend;
    v->param[kParamFreq] = v->baseFreq * w->bendFactor;
    SynthNode* root = v->root;
    ++pullGuard.depth;
    sum += pull(root);
    --pullGuard.depth;
    v->param[kParamTrigger] = zeroPair();
    if (isZero(root->active)) releaseVoice(pool, i, v);
  }
  node->output = sum;
  node->active = pool->heldCount > 0 ? dspConst[kOne] : zeroPair();
}

}  // namespace

void offerVoiceBlocks() {
  balanceOwners();
  for (int i = 0; i < listedCount; ++i) {
    SynthNode* node = listedManagers[i];
    VoicePool* pool = voicePool(node);
    if (pool->blockPending != 0) {
      if (sampleTick == pool->runStart && pool->chainLive != 0) releaseChain(pool);
      if (sampleTick - pool->runStart < kControlPeriod * static_cast<uint32_t>(pool->runPeriods)) continue;
      endRun(pool);
    }
    ManagerWork* w = managerWork(node);
    if (offerable(node, pool, w)) {
      // The control step as the walk would make it: with no event waiting,
      // only the glide time and the bend factor, from constant inputs, the
      // same in every period of the run.
      controlGlideTime(node, w);
      controlBendFactor(w, node->inputs[1]->output);
      if (!offerRun(node, pool, w, sampleTick)) return;  // no workers
    }
  }
  wakeWorkers();
}

ManagerDraws managerPeriodDraws(SynthNode* manager) {
  const VoicePool* pool = voicePool(manager);
  // A run holds no event and no voice that could draw.
  if (pool->blockPending != 0) return ManagerDraws::kNone;
  ManagerDraws draws = ManagerDraws::kNone;
  if (managerWork(manager)->onCount > 0) {
    // Before the manager's first voice its template is not known yet.
    if (pool->newVoiceDraws != static_cast<int32_t>(ManagerDraws::kFirstSample)) return ManagerDraws::kAnySample;
    draws = ManagerDraws::kFirstSample;
  }
  for (int i = 0; i < pool->voiceCount; ++i) {
    const int slot = pool->activeList[i];
    if (pool->blockSafe[slot] == 0) return ManagerDraws::kAnySample;
    for (SynthNode* const* h = pool->reach[slot].holds; *h != nullptr; ++h) {
      if (isZero((*h)->output)) return ManagerDraws::kAnySample;
    }
    for (SynthNode* const* g = pool->reach[slot].globals; *g != nullptr; ++g) {
      if ((*g)->lastTick == 0) return ManagerDraws::kAnySample;
    }
  }
  return draws;
}

bool servePeriodRest(SynthNode* manager, uint32_t start, uint32_t from, StereoPair* outputs, StereoPair* actives) {
  const VoicePool* pool = voicePool(manager);
  const bool served = pool->blockLive != 0 && pool->servedStart == start;
  if (!served && pool->voiceCount != 0) return false;
  const StereoPair active = manager->active;  // the held count changes only on events
  for (uint32_t s = from; s < kControlPeriod; ++s) {
    actives[s] = active;
    if (!served) {
      outputs[s] = zeroPair();
      continue;
    }
    Voice* last = pool->blockLastVoice[pool->servedRow][s];
    if (last != nullptr) currentVoice = last;
    outputs[s] = pool->blockOutputs[pool->servedRow][s];
  }
  manager->output = outputs[kControlPeriod - 1];
  manager->lastTick = start + kControlPeriod - 1;
  return true;
}

bool serveIdlePeriod(SynthNode* manager, uint32_t start, StereoPair* outputs, StereoPair* actives) {
  VoicePool* pool = voicePool(manager);
  const ManagerWork* w = managerWork(manager);
  if (pool->voiceCount != 0 || pool->blockPending != 0 || w->onCount != 0 || w->offCount != 0) return false;
  // The first sample as processVoiceManager makes it with nothing to play.
  // Its glide time and bend factor are left alone: every control step that
  // starts a voice or offers a run computes them again before reading them.
  sampleTick = start;
  manager->lastTick = start;
  pull(manager->inputs[1]);
  pull(manager->inputs[2]);
  pull(manager->inputs[3]);
  recordVisit(manager, pool);
  pool->blockLive = 0;
  const StereoPair active = pool->heldCount > 0 ? dspConst[kOne] : zeroPair();
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    outputs[s] = zeroPair();
    actives[s] = active;
  }
  manager->output = zeroPair();
  manager->active = active;
  manager->lastTick = start + kControlPeriod - 1;
  return true;
}

bool isChainProxy(const SynthNode* node) { return node->process == processChainProxy; }

void runChainProxyPeriod(SynthNode* proxy, uint32_t start, StereoPair* outputs, StereoPair* actives) {
  auto* pool = static_cast<VoicePool*>(proxy->buffer);
  SynthNode* top = pool->chain->top;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    sampleTick = start + s;
    // A run that ended short gives the Wake its chain back (collectRun).
    SynthNode* read = pool->chain->wake->inputs[0] == proxy ? proxy : top;
    pull(read);
    outputs[s] = read->output;
    actives[s] = read->active;
    // The run served the period's first sample: the rest of its row follows,
    // as the proxy serves it sample by sample.
    if (s != 0 || read != proxy || pool->chain->wake->inputs[0] != proxy) continue;
    for (uint32_t t = 1; t < kControlPeriod; ++t) {
      outputs[t] = pool->chainOutputs[pool->servedRow][t];
      actives[t] = pool->chainActives[pool->servedRow][t];
    }
    proxy->output = outputs[kControlPeriod - 1];
    proxy->active = actives[kControlPeriod - 1];
    proxy->lastTick = sampleTick = start + kControlPeriod - 1;
    return;
  }
}

void finishVoiceBlocks() {
  for (int i = 0; i < listedCount; ++i) {
    VoicePool* pool = voicePool(listedManagers[i]);
    if (pool->blockPending != 0) endRun(pool);
    pool->listed = 0;
  }
  listedCount = 0;
  ticksSinceBalance = 0;
  balanceStart = 0;
}

void registerVoiceManager(NodeTypeTables& t) { setProcess(t, kVoiceManager, processVoiceManager); }

}  // namespace synth
