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

#include "synth/chain_blocks.h"
#include "synth/dsp_math.h"
#include "synth/event_horizon.h"
#include "synth/graph_builder.h"
#include "synth/node_families.h"
#include "synth/voice_schedule.h"

namespace synth {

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
    pool->blockSafe[slot] = voiceIsBlockSafe(v->root, node, &pool->reach[slot]) ? 1 : 0;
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

// The voice's private global nodes for samples 0 to last, each computed once
// per sample as the walk below computes them.
void computeGlobalsThrough(void* context, int32_t last) {
  VoicePool* pool = static_cast<VoiceGlobals*>(context)->pool;
  const int slot = static_cast<VoiceGlobals*>(context)->slot;
  const uint32_t start = pool->blockStart;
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

// The whole period of one voice node after node, where its sub-graph allows
// it (voice_schedule.h): its parameters of each sample as the walk below
// sets them, then its nodes' block routines.
bool renderVoiceByNodes(VoicePool* pool, const ManagerWork* w, Voice* v, int slot) {
  VoiceGlobals globals = {pool, slot};
  if (!planVoicePeriod(v, pool->blockStart, {&globals, keptGlobalValues, computeGlobalsThrough})) return false;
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

// Evaluates the period's voices for samples [from, to), each voice for all
// of them before the next, in the order of the first sample's walk. Leaves
// the calling thread's sample and voice as they were.
void renderVoiceSamples(VoicePool* pool, uint32_t from, uint32_t to) {
  const uint32_t start = pool->blockStart;
  const uint32_t tick = sampleTick;
  Voice* const voice = currentVoice;
  const ManagerWork* w = pool->blockWork;
  uint64_t byNodes = 0;
  ++pullGuard.depth;
  for (int i = pool->blockSlotCount - 1; i >= 0; --i) {
    const int slot = pool->blockSlots[i];
    if (pool->voiceEnd[slot] < static_cast<int32_t>(from)) continue;
    Voice* v = &pool->voices[slot];
    SynthNode* root = v->root;
    if (from == 0 && to == kControlPeriod && renderVoiceByNodes(pool, w, v, slot)) {
      ++byNodes;
      continue;
    }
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
        break;
      }
    }
  }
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
void replayVoiceBlock(VoicePool* pool, int32_t row, bool onWorker) {
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    StereoPair sum = zeroPair();
    Voice* last = nullptr;
    for (int i = pool->voiceCount - 1; i >= 0; --i) {
      const int slot = pool->activeList[i];
      Voice* v = &pool->voices[slot];
      last = v;
      sum += pool->voiceOutputs[slot][s];
      if (pool->voiceEnd[slot] != static_cast<int32_t>(s)) continue;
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
  replayVoiceBlock(pool, row, true);
  pool->runFreedEnd[row] = pool->runFreedCount;
  std::atomic_ref<int32_t>(pool->runDone).store(row + 1, std::memory_order_release);
}

// A step of the run's voice task: the voices of the next period. False
// once they are all rendered or ended short.
bool renderVoiceRun(void* arg) {
  auto* pool = static_cast<VoicePool*>(arg);
  renderRunVoices(pool);
  const bool more = pool->runVoicesEnded == 0 && pool->runDone < pool->runPeriods;
  storeDue(&pool->blockTask, rowTick(pool, pool->runDone));
  // The chain has a period to take now (its own steps may have found none).
  if (pool->chainLive != 0 && std::atomic_ref<int32_t>(pool->chainReleased).load(std::memory_order_acquire) != 0)
    storeDue(&pool->chainTask,
             rowTick(pool, std::atomic_ref<int32_t>(pool->chainDone).load(std::memory_order_acquire)));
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
  const int32_t now = std::atomic_ref<int32_t>(pool->runDone).load(std::memory_order_acquire);
  storeDue(&pool->chainTask, released && pool->chainDone < now ? rowTick(pool, pool->chainDone) : UINT32_MAX);
  return true;
}

// Waits for the run's tasks and frees the graphs of the voices that finished
// in periods the walk did not read. Render thread.
void endRun(VoicePool* pool) {
  // A run stopped before its chain was released may still evaluate it: the
  // render is ending, and nothing reads that state again.
  std::atomic_ref<int32_t>(pool->chainReleased).store(1, std::memory_order_release);
  awaitTask(&pool->blockTask);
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
  if (row >= pool->runPeriods || !awaitProgress(task, done, row + 1)) {
    endRun(pool);
    return false;
  }
  while (pool->runFreedTaken < pool->runFreedEnd[row]) freeVoiceGraph(pool->runFreed[pool->runFreedTaken++]);
  pool->blockLive = 1;
  pool->servedStart = sampleTick;
  pool->servedRow = row;
  ++voiceBlocksRendered;
  if (pool->chainLive != 0) ++voiceChainPeriods;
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
// did besides the runs (the global graph, the periods with events).
constexpr uint32_t kBalanceTicks = 512;
uint32_t ticksSinceBalance;
uint64_t balanceStart, waitAtBalance, ownAtBalance;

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
  // Each manager's voice task (even entries) and chain task (odd entries).
  uint64_t cost[2 * kMaxListed];
  int order[2 * kMaxListed];
  const auto since = [](WorkerTask& task, uint64_t& seen) {
    const uint64_t cycles = std::atomic_ref<uint64_t>(task.cycles).load(std::memory_order_relaxed);
    const uint64_t spent = cycles - seen;
    seen = cycles;
    return spent;
  };
  for (int i = 0; i < listedCount; ++i) {
    VoicePool* pool = voicePool(listedManagers[i]);
    cost[2 * i] = since(pool->blockTask, pool->cyclesSeen);
    cost[2 * i + 1] = since(pool->chainTask, pool->chainCyclesSeen);
    order[2 * i] = 2 * i;
    order[2 * i + 1] = 2 * i + 1;
  }
  if (first) return;
  const int tasks = 2 * listedCount;
  std::sort(order, order + tasks, [&](int x, int y) { return cost[x] > cost[y]; });
  uint64_t load[kMaxListed + 1] = {window > notOwn ? window - notOwn : 0};
  const int threads = std::min(renderThreadCount(), kMaxListed + 1);
  for (int i = 0; i < tasks; ++i) {
    int best = threads - 1;
    for (int t = threads - 2; t >= 0; --t) {
      if (load[t] < load[best]) best = t;
    }
    load[best] += cost[order[i]];
    VoicePool* pool = voicePool(listedManagers[order[i] / 2]);
    (order[i] % 2 == 0 ? pool->wantedOwner : pool->chainWantedOwner) = best;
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
  storeDue(&pool->chainTask, pool->runStart);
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
  pool->blockTask.run = renderVoiceRun;
  pool->blockTask.arg = pool;
  pool->chainTask.run = renderChainRun;
  pool->chainTask.arg = pool;
  pool->chainLive = withChain ? 1 : 0;
  storeDue(&pool->blockTask, start);
  storeDue(&pool->chainTask, UINT32_MAX);
  setTaskOwner(&pool->blockTask, pool->wantedOwner);
  setTaskOwner(&pool->chainTask, pool->chainWantedOwner);
  pool->blockPending = offerTask(&pool->blockTask) ? 1 : 0;
  if (pool->blockPending == 0) {
    pool->chainLive = 0;
    return false;
  }
  if (withChain) offerTask(&pool->chainTask);
  if (start == sampleTick) {
    if (withChain) releaseChain(pool);
  } else {
    wakeWorkers();
  }
  return true;
}

void processVoiceManager(SynthNode* node) {
  if (alreadyEvaluated(node)) return;
  const StereoPair& bend = pull(node->inputs[1]);
  pull(node->inputs[2]);
  pull(node->inputs[3]);
  VoicePool* pool = voicePool(node);
  ManagerWork* w = managerWork(node);
  pool->guard = pullGuard;
  pool->guardKnown = 1;
  listManager(node, pool);
  if (pool->heldDirty != 0) {
    summarizeHeld(pool);
    pool->heldDirty = 0;
  }
  if (isControlTick()) {
    // A period of a run was offered with its control step done.
    if (pool->blockPending == 0 || !collectRun(pool)) {
      controlGlideTime(node, w);
      controlNoteOffs(pool, w);
      const int polyphony = kMaxVoices >> managerPolyShift(node->params[1]);
      controlNoteOns(node, pool, w, polyphony);
      w->bendFactor = pitchRatio(bend);
      pool->blockLive = blockAllowed(node, pool, pullGuard) && gatherBlockGlobals(pool) ? 1 : 0;
      if (pool->blockLive != 0) {
        prepareVoiceBlock(pool, w, bend, sampleTick);
        renderVoicePeriod(pool);
        replayVoiceBlock(pool, kInlineRow, false);
        pool->servedStart = sampleTick;
        pool->servedRow = kInlineRow;
        ++voiceBlocksRendered;
        // The next periods can go to a worker at once, while the walk
        // finishes this one.
        if (voiceWorkerCount() > 0 && offerable(node, pool, w)) offerRun(node, pool, w, sampleTick + kControlPeriod);
      }
    }
  }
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
      w->bendFactor = pitchRatio(node->inputs[1]->output);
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

bool servePeriodRest(SynthNode* manager, uint32_t start, StereoPair* outputs, StereoPair* actives) {
  const VoicePool* pool = voicePool(manager);
  const bool served = pool->blockLive != 0 && pool->servedStart == start;
  if (!served && pool->voiceCount != 0) return false;
  const StereoPair active = manager->active;  // the held count changes only on events
  for (uint32_t s = 1; s < kControlPeriod; ++s) {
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

bool isChainProxy(const SynthNode* node) { return node->process == processChainProxy; }

void runChainProxyPeriod(SynthNode* proxy, uint32_t start, StereoPair* outputs, StereoPair* actives) {
  const auto* pool = static_cast<const VoicePool*>(proxy->buffer);
  SynthNode* top = pool->chain->top;
  for (uint32_t s = 0; s < kControlPeriod; ++s) {
    sampleTick = start + s;
    // A run that ended short gives the Wake its chain back (collectRun).
    SynthNode* read = pool->chain->wake->inputs[0] == proxy ? proxy : top;
    pull(read);
    outputs[s] = read->output;
    actives[s] = read->active;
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
