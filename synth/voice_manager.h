// The voice manager node (type 3): its queues and control state in work, its
// VoicePool in buffer. Note delivery appends to the queues; the manager's own
// process routine (voice_manager.cpp) consumes them on its control ticks.
// Render thread only, but for a run's periods (below), which a worker renders.
#pragma once

#include <cstdint>

#include "synth/flag_fields.h"
#include "synth/song_format.h"
#include "synth/synth_node.h"
#include "synth/voice_blocks.h"
#include "synth/voice_workers.h"

namespace synth {

constexpr int kMaxVoices = 64;
// The most control periods a worker renders ahead in one run.
constexpr int kRunPeriods = 32;
// The row of blockOutputs for a period the render thread renders itself.
constexpr int kInlineRow = kRunPeriods;
// A run's voices may be split over this many parts, each a task of its own,
// when the manager has at most kPartSlots voices and they read nothing
// global but constants.
constexpr int kMaxRunParts = 4;
constexpr int kPartSlots = 8;
// A split run's voices may also read up to this many private global nodes
// (voice_blocks.h) without a buffer of their own.
constexpr int kMaxSplitGlobals = 4;

// What a private global node carries from one evaluation to the next.
struct GlobalState {
  StereoPair output, active;
  uint32_t lastTick;
  StereoPair work[kWorkPairs];
};

// Tests set this to split every run that can be split into that many
// parts (at most one per voice); 0, the default, leaves it to the measured
// costs. Render thread, between renders.
extern int splitRunParts;
// Control periods the walk read from split runs. Only a test reads it: a
// split run gives the same bits as one that is not.
extern uint64_t voiceSplitPeriods;

struct VoicePool;
// One part of a split run: some of the voices, rendered period by period
// into the pool's part rows.
struct RunPart {
  WorkerTask task;
  VoicePool* pool;
  int32_t done;  // rows rendered; shared through std::atomic_ref
  int32_t slotCount;
  int32_t slots[kPartSlots];
  int32_t wantedOwner;  // the thread this part of the next run goes to (balanceOwners)
  uint64_t cyclesSeen;  // task.cycles at the last balance
};

// Layout of a manager's work area.
struct __attribute__((may_alias)) ManagerWork {
  uint32_t offQueue[kQueueCapacity];  // note numbers of pending note-offs
  uint32_t onQueue[kQueueCapacity];   // note + 256 x velocity of pending note-ons
  StereoPair bendFactor;              // frequency factor of the bend input
  int32_t offCount;
  int32_t onCount;
  StereoPair glideTime;  // glide duration in samples; zero = polyphonic
  StereoPair bendSeen;   // the bend input's value bendFactor was computed from
  int32_t bendKnown;     // bendSeen holds a value (the area starts zeroed)
};
static_assert(sizeof(ManagerWork) <= sizeof(StereoPair) * kWorkPairs);

// Layout of a manager's buffer.
struct VoicePool {
  int32_t voiceCount;  // entries in activeList
  Voice* legatoVoice;  // the voice taking legato notes; null = none
  int32_t heldDirty;   // the held-note summary must be recomputed
  int32_t heldCount;
  int32_t lowestHeld;         // 128 when none is held
  int32_t highestHeld;        // keeps its last value when none is held
  uint32_t noteSerials[128];  // noteOnSerial of a held note, 0 once released
  int32_t activeList[kMaxVoices];
  Voice voices[kMaxVoices];
  // Voice blocks (voice_blocks.h): the outputs of a control period when its
  // voices were evaluated one after the other, one row per period of a run
  // (below); a period the render thread renders itself uses row 0.
  int32_t blockLive;     // the manager serves blockOutputs[servedRow] from servedStart on
  uint32_t servedStart;  // sampleTick of the served period's first sample
  int32_t servedRow;
  StereoPair blockOutputs[kRunPeriods + 1][kControlPeriod];
  Voice* blockLastVoice[kRunPeriods + 1][kControlPeriod];  // the voice each sample's walk ended on; null = none
  uint8_t blockSafe[kMaxVoices];                           // per slot, from voiceIsBlockSafe when the voice started
  uint8_t restSafe[kMaxVoices];  // per slot: the same, but for noise drawn at cycle starts, and no private globals
  VoiceReach reach[kMaxVoices];  // per slot, from the same check
  // The period being rendered (by whichever thread renders it).
  uint32_t blockStart;           // sampleTick of the period's first sample
  int32_t voiceEnd[kMaxVoices];  // per slot: sample of the period in which its root finished; 16 = none
  StereoPair voiceOutputs[kMaxVoices][kControlPeriod];
  // The manager's private global nodes during a period: their values for the
  // samples computed so far, and their latest state.
  struct BlockGlobal {
    SynthNode* node;
    int32_t last;  // last sample of the period computed; -1 = none yet
    uint32_t tick;
    StereoPair output, active;
    StereoPair outputs[kControlPeriod], actives[kControlPeriod];
  } blockGlobals[kMaxVoiceGlobals * 2];
  int32_t blockGlobalCount;
  // The period's voices in the order of its first sample's walk and what
  // they read of the manager, so that a worker (voice_workers.h) can render
  // the period while the render thread walks the global graph.
  int32_t blockSlotCount;
  int32_t blockSlots[kMaxVoices];
  Voice* blockLegato;
  ManagerWork* blockWork;
  StereoPair blockBend;
  // A run: consecutive periods offered to a worker at once, from runStart,
  // all before the score's next event for the manager. The worker renders
  // them ahead of the walk, raising runDone after each period's voices and
  // chainDone after its chain; the render thread reads each period's row
  // when the walk reaches it, and frees the graphs of the voices that
  // finished in it (runFreed up to runFreedEnd[row]). A run offered during
  // the period before runStart may render its voices at once, but its chain
  // only once the walk is past that period (chainReleased).
  int32_t blockPending;  // a run was offered and not yet ended
  uint32_t runStart;
  int32_t runPeriods;
  int32_t runDone;         // periods whose voices are rendered; shared through std::atomic_ref
  int32_t runVoicesEnded;  // the voices' part ended before runPeriods
  int32_t chainDone;       // periods whose chain is evaluated; shared likewise
  int32_t chainReleased;   // the walk is past the period before runStart; shared likewise
  int32_t runFreedCount;
  int32_t runFreedTaken;
  int32_t runFreedEnd[kRunPeriods];
  SynthNode* runFreed[kMaxVoices];
  // The private effect chain above the manager (voice_blocks.h). When
  // chainLive, the run's chain task evaluates it period by period behind
  // the voice task, and the Wake reads chainProxy, which serves chainOutputs
  // row by row.
  const EffectChain* chain;
  SynthNode* self;
  int32_t chainLive;
  StereoPair chainOutputs[kRunPeriods][kControlPeriod];
  StereoPair chainActives[kRunPeriods][kControlPeriod];
  SynthNode chainProxy;
  WorkerTask blockTask;  // the run's voices
  WorkerTask chainTask;  // the run's chain, behind the voices
  int32_t wantedOwner;   // the thread its next run's voices go to (balanceOwners)
  int32_t chainWantedOwner;
  uint64_t cyclesSeen;  // blockTask.cycles at the last balance
  uint64_t chainCyclesSeen;
  // A split run: the parts render their voices' rows into partOutputs and
  // partEnds (per slot, as voiceOutputs and voiceEnd), and the voice task
  // replays each row once every part has rendered it: the sums are made
  // in activeList order as on one thread, and runDone counts the replays.
  int32_t runParts;     // parts of the current run; 0 = the voice task renders the voices
  int32_t wantedParts;  // parts for the next run (balanceOwners); 0 or 1 = none
  RunPart parts[kMaxRunParts];
  StereoPair partOutputs[kRunPeriods][kPartSlots][kControlPeriod];
  int32_t partEnds[kRunPeriods][kPartSlots];
  // A split run whose voices read private globals: the run's globals task
  // computes them for every sample of each row ahead of the parts, which
  // read globalOutputs, and keeps their state at each row's start. The
  // voices all read the same globals (one template), and once a voice lives
  // through a row the walk computes them for all of it, so only the row in
  // which the last voice finished computed more; endRun takes the globals
  // back to that voice's last sample.
  int32_t splitGlobals;  // the run's parts read blockGlobals
  int32_t splitShared;   // they read globals or controllers: node after node only (splitRun)
  int32_t globalsDone;   // rows computed; shared through std::atomic_ref
  WorkerTask globalsTask;
  uint64_t globalsCyclesSeen;
  int32_t lastVoiceRow;  // row in which the run's last voice finished; -1 = none
  int32_t lastVoiceSample;
  StereoPair globalOutputs[kRunPeriods][kMaxSplitGlobals][kControlPeriod];
  StereoPair globalActives[kRunPeriods][kMaxSplitGlobals][kControlPeriod];
  GlobalState globalStart[kRunPeriods][kMaxSplitGlobals];
  int32_t doneSeen;      // the walk's latest look at the run's progress (render thread)
  uint32_t instruments;  // bit a: instrument a's mixer reads the manager
  PullGuard guard;       // what enclosed the manager when the walk last read it
  int32_t guardKnown;    // the walk has read it
  int32_t listed;        // in the render's manager list (offerVoiceBlocks)
  // What a new voice draws (ManagerDraws), from the last voice started.
  int32_t newVoiceDraws;
};
static_assert(sizeof(VoicePool) <= kPoolBytes);

inline ManagerWork* managerWork(SynthNode* node) { return reinterpret_cast<ManagerWork*>(node->work); }
inline VoicePool* voicePool(SynthNode* node) { return static_cast<VoicePool*>(node->buffer); }

// Key range from the first parameter word.
inline bool managerTakesNote(const SynthNode* node, int note) { return keyRangeHolds(node->params[0], note); }

// Queue appends used by note delivery. A full queue drops the event; held-note
// bookkeeping (heldDirty, noteSerials) is updated either way, so that the held
// summary stays true to the keys even when a voice could not be started.
void queueNoteOn(SynthNode* manager, int note, int velocity, uint32_t serial);
void queueNoteOff(SynthNode* manager, int note);

// On a control tick before the walk: offers to the workers runs of periods
// of the managers met so far whose voices can run blocks now and whose
// control steps have nothing to do until the score's next event for them;
// the walk then reads their outputs period by period. Render thread.
void offerVoiceBlocks();
// Collects every offered period not yet read back and forgets the managers
// met (the end of a render). Render thread.
void finishVoiceBlocks();

// When the manager's voices may draw noise in the control period about to
// start (after the sequencer's events, before the walk). Render thread.
enum class ManagerDraws { kNone, kFirstSample, kAnySample };
ManagerDraws managerPeriodDraws(SynthNode* manager);

// After the manager's samples of the period from sampleTick `start` before
// sample `from` (its routine run for each): when the rest of the period is
// served from a row of sums or silent, writes samples `from` to 15 into
// outputs and actives and leaves the manager as the walk of those samples
// would (its bend, glide and spare inputs must hold for the period). False
// otherwise.
bool servePeriodRest(SynthNode* manager, uint32_t start, uint32_t from, StereoPair* outputs, StereoPair* actives);

// A control period from sampleTick `start` of a manager with no voice and no
// event waiting: writes its silence and held-note activity into outputs and
// actives and leaves the manager as the walk of the period would (its bend,
// glide and spare inputs must hold for the period). False otherwise.
bool serveIdlePeriod(SynthNode* manager, uint32_t start, StereoPair* outputs, StereoPair* actives);

// The node a Wake reads instead of its chain while a worker evaluates the
// chain (the run's proxy).
bool isChainProxy(const SynthNode* node);
// The period from sampleTick `start` as the Wake reads it through the proxy:
// the proxy's values, or the chain's own from the sample on which the run
// ended short. Leaves sampleTick at the period's last sample.
void runChainProxyPeriod(SynthNode* proxy, uint32_t start, StereoPair* outputs, StereoPair* actives);

}  // namespace synth
