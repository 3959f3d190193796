// The voice-block workers: a ring of offered tasks that every thread reads
// from its own cursor, keeping the tasks it owns in a list. A task is taken
// one step at a time by moving its state from ready to stepping and back, so
// the render thread can take the step it needs now when the owner has not
// got to it, and the owner carries on from there. Between offers a worker
// reads only the offer count (one cache line); it spins for a while and then
// sleeps until the next offers.
#include "synth/voice_workers.h"

#include <emmintrin.h>
#include <x86intrin.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "synth/numeric_mode.h"
#include "synth/synth_node.h"

namespace synth {

namespace {

constexpr uint64_t kRingSize = 256;      // more than the voice managers of one period
constexpr int kSpinsBeforeSleep = 4000;  // pause loops, some 0.1 ms
constexpr int32_t kDone = 0, kReady = 1, kStepping = 2;

int threadSetting = 1;
std::vector<std::thread> workers;
std::atomic<WorkerTask*> ring[kRingSize];
alignas(64) std::atomic<uint64_t> offered;  // tasks offered so far; ring[i % kRingSize] holds task i
alignas(64) std::atomic<uint32_t> wakeSequence;
std::atomic<int> sleepers;
std::atomic<bool> stopping;
thread_local uint64_t cursor;      // offers this thread has looked at
thread_local uint64_t stepCycles;  // time stamp cycles of this thread's steps
uint64_t waitCycles;               // render thread only

// The tasks offered and not yet seen done, for the render thread's help
// while it waits (render thread only).
constexpr int kMaxLive = 256;
WorkerTask* liveTasks[kMaxLive];
int liveCount;

constexpr int kMaxOwned = 256;
thread_local WorkerTask* ownedTasks[kMaxOwned];  // offered to this thread and maybe not done
thread_local int ownedCount;

std::atomic_ref<int32_t> stateOf(WorkerTask* task) { return std::atomic_ref<int32_t>(task->state); }

// Takes one step of the task if nobody is stepping it and it is not done.
// Returns the state it left: ready (more steps), done, or stepping (taken
// by another thread meanwhile, nothing done here).
int32_t tryStep(WorkerTask* task) {
  int32_t expected = kReady;
  if (!stateOf(task).compare_exchange_strong(expected, kStepping, std::memory_order_acquire)) return expected;
  const uint64_t start = __rdtsc();
  const bool more = task->run(task->arg);
  const uint64_t took = __rdtsc() - start;
  std::atomic_ref<uint64_t>(task->cycles).fetch_add(took, std::memory_order_relaxed);
  stepCycles += took;
  const int32_t left = more ? kReady : kDone;
  stateOf(task).store(left, std::memory_order_release);
  return left;
}

// Adds this thread's tasks among the offers since the cursor to its list. A
// thread that fell a whole ring behind skips the oldest: the render thread
// runs whatever nobody took when it needs it.
bool takeNewOffers(int32_t self) {
  const uint64_t end = offered.load(std::memory_order_acquire);
  if (end == cursor) return false;
  if (end - cursor > kRingSize) cursor = end - kRingSize;
  for (; cursor < end; ++cursor) {
    WorkerTask* task = ring[cursor % kRingSize].load(std::memory_order_acquire);
    if (task == nullptr || taskOwner(task) != self) continue;
    bool listed = false;
    for (int i = 0; i < ownedCount && !listed; ++i) listed = ownedTasks[i] == task;
    if (!listed && ownedCount < kMaxOwned) ownedTasks[ownedCount++] = task;
  }
  return true;
}

// One step of the listed task whose next step the render thread needs
// first; drops the done ones and those given to another thread. False when
// none is listed.
bool stepOwned(int32_t self) {
  if (ownedCount == 0) return false;
  int kept = 0;
  WorkerTask* first = nullptr;
  uint32_t firstDue = UINT32_MAX;
  for (int i = 0; i < ownedCount; ++i) {
    WorkerTask* task = ownedTasks[i];
    const int32_t state = stateOf(task).load(std::memory_order_acquire);
    if (state == kDone || taskOwner(task) != self) continue;
    ownedTasks[kept++] = task;
    const uint32_t due = std::atomic_ref<uint32_t>(task->due).load(std::memory_order_relaxed);
    if (state == kReady && due < firstDue) {
      first = task;
      firstDue = due;
    }
  }
  ownedCount = kept;
  if (first != nullptr) tryStep(first);
  return true;
}

void workerLoop(int32_t self) {
  RenderNumericMode mode;
  cursor = offered.load(std::memory_order_acquire);
  ownedCount = 0;
  int idle = 0;
  while (!stopping.load(std::memory_order_acquire)) {
    const bool offers = takeNewOffers(self);
    if (stepOwned(self) || offers) {
      idle = 0;
      continue;
    }
    if (++idle < kSpinsBeforeSleep) {
      _mm_pause();
      continue;
    }
    // The sequence is read before the check, so a wake after the check
    // changes it and the wait returns at once.
    const uint32_t seen = wakeSequence.load();
    sleepers.fetch_add(1);
    if (offered.load() == cursor && !stopping.load()) wakeSequence.wait(seen);
    sleepers.fetch_sub(1);
    idle = 0;
  }
}

// While the render thread waits for a step that a worker is taking: the
// step due first among the other tasks, if the walk needs it in this period
// anyway and nobody is taking it. False when there is none.
bool helpWithDueStep(const WorkerTask* awaited) {
  WorkerTask* first = nullptr;
  uint32_t firstDue = sampleTick;
  int kept = 0;
  for (int i = 0; i < liveCount; ++i) {
    WorkerTask* task = liveTasks[i];
    const int32_t state = stateOf(task).load(std::memory_order_acquire);
    if (state == kDone) continue;
    liveTasks[kept++] = task;
    const uint32_t due = std::atomic_ref<uint32_t>(task->due).load(std::memory_order_relaxed);
    if (task != awaited && state == kReady && due <= firstDue) {
      first = task;
      firstDue = due;
    }
  }
  liveCount = kept;
  return first != nullptr && tryStep(first) != kStepping;
}

// The render thread's wait for a condition on a task: it takes the task's
// steps itself whenever nobody is stepping it, and others' due steps while
// a worker is.
template <typename Reached>
bool renderWait(WorkerTask* task, Reached reached) {
  uint64_t waited = 0;
  for (;;) {
    if (reached()) break;
    const int32_t state = tryStep(task);
    if (state == kDone) break;
    // A step taken by a worker, or one that had to wait for another task
    // (a chain behind its voices): the others' due steps meanwhile.
    if (!reached() && !helpWithDueStep(task)) {
      const uint64_t start = __rdtsc();
      _mm_pause();
      waited += __rdtsc() - start;
    }
  }
  waitCycles += waited;
  return reached();
}

}  // namespace

int synthThreads() { return threadSetting; }
void setSynthThreads(int threads) { threadSetting = std::max(1, threads); }

int defaultSynthThreads(unsigned cores) { return cores >= 4 ? 2 : 1; }

void startVoiceWorkers() {
  stopping.store(false);
  cursor = offered.load();
  for (int i = 1; i < threadSetting; ++i) workers.emplace_back(workerLoop, i);
}

void stopVoiceWorkers() {
  stopping.store(true);
  wakeSequence.fetch_add(1);
  wakeSequence.notify_all();
  for (std::thread& t : workers) t.join();
  workers.clear();
  // The tasks live in the engine's nodes, which a later render does not share.
  for (auto& slot : ring) slot.store(nullptr, std::memory_order_relaxed);
  liveCount = 0;
}

int voiceWorkerCount() { return static_cast<int>(workers.size()); }
int renderThreadCount() { return voiceWorkerCount() + 1; }

bool offerTask(WorkerTask* task) {
  if (workers.empty()) return false;
  stateOf(task).store(kReady, std::memory_order_release);
  const uint64_t i = offered.load(std::memory_order_relaxed);
  ring[i % kRingSize].store(task, std::memory_order_release);
  offered.store(i + 1, std::memory_order_release);
  bool live = false;
  for (int k = 0; k < liveCount && !live; ++k) live = liveTasks[k] == task;
  if (!live && liveCount < kMaxLive) liveTasks[liveCount++] = task;
  return true;
}

void wakeWorkers() {
  if (sleepers.load() == 0) return;
  wakeSequence.fetch_add(1);
  wakeSequence.notify_all();
}

void awaitTask(WorkerTask* task) {
  renderWait(task, [task] { return stateOf(task).load(std::memory_order_acquire) == kDone; });
}

bool awaitProgress(WorkerTask* task, int32_t* progress, int32_t target) {
  std::atomic_ref<int32_t> done(*progress);
  return renderWait(task, [&done, target] { return done.load(std::memory_order_acquire) >= target; });
}

uint64_t renderWaitCycles() { return waitCycles; }
uint64_t renderTaskCycles() { return stepCycles; }

int32_t taskOwner(WorkerTask* task) { return std::atomic_ref<int32_t>(task->owner).load(std::memory_order_relaxed); }
void setTaskOwner(WorkerTask* task, int32_t owner) {
  std::atomic_ref<int32_t>(task->owner).store(owner, std::memory_order_relaxed);
}

}  // namespace synth
