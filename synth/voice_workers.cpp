// The voice-block workers: a ring of offered tasks that every thread reads
// from its own cursor, claiming its own tasks by moving their state from
// offered to running. Between offers a worker reads only the offer count
// (one cache line); it spins for a while (a control period lasts about 20 us
// of render time) and then sleeps until the next period's offers.
#include "synth/voice_workers.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "synth/numeric_mode.h"

namespace synth {

namespace {

constexpr uint64_t kRingSize = 256;      // more than the voice managers of one period
constexpr int kSpinsBeforeSleep = 4000;  // pause loops, some 0.1 ms

int threadSetting = 1;
std::vector<std::thread> workers;
std::atomic<WorkerTask*> ring[kRingSize];
alignas(64) std::atomic<uint64_t> offered;  // tasks offered so far; ring[i % kRingSize] holds task i
alignas(64) std::atomic<uint32_t> wakeSequence;
std::atomic<int> sleepers;
std::atomic<bool> stopping;
thread_local uint64_t cursor;  // offers this thread has looked at

std::atomic_ref<int32_t> stateOf(WorkerTask* task) { return std::atomic_ref<int32_t>(task->state); }

void runClaimed(WorkerTask* task) {
  task->run(task->arg);
  stateOf(task).store(0, std::memory_order_release);
}

bool claim(WorkerTask* task) {
  int32_t expected = 1;
  return stateOf(task).compare_exchange_strong(expected, 2, std::memory_order_acquire);
}

// Runs the tasks of this thread's among the offers since the cursor. A
// thread that fell a whole ring behind skips the oldest: the render thread
// runs whatever nobody took when it needs it.
bool runNewOffers(int32_t self) {
  const uint64_t end = offered.load(std::memory_order_acquire);
  if (end == cursor) return false;
  if (end - cursor > kRingSize) cursor = end - kRingSize;
  for (; cursor < end; ++cursor) {
    WorkerTask* task = ring[cursor % kRingSize].load(std::memory_order_acquire);
    if (task != nullptr && task->owner == self && claim(task)) runClaimed(task);
  }
  return true;
}

void workerLoop(int32_t self) {
  RenderNumericMode mode;
  cursor = offered.load(std::memory_order_acquire);
  int idle = 0;
  while (!stopping.load(std::memory_order_acquire)) {
    if (runNewOffers(self)) {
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
}

int voiceWorkerCount() { return static_cast<int>(workers.size()); }
int renderThreadCount() { return voiceWorkerCount() + 1; }

bool offerTask(WorkerTask* task) {
  if (workers.empty()) return false;
  stateOf(task).store(1, std::memory_order_release);
  const uint64_t i = offered.load(std::memory_order_relaxed);
  ring[i % kRingSize].store(task, std::memory_order_release);
  offered.store(i + 1, std::memory_order_release);
  return true;
}

void wakeWorkers() {
  if (sleepers.load() == 0) return;
  wakeSequence.fetch_add(1);
  wakeSequence.notify_all();
}

void runOwnTasks() { runNewOffers(0); }

void awaitTask(WorkerTask* task) {
  // The render thread takes a task whose owner has not begun it (waiting
  // would cost more than the cache misses); the owner keeps it.
  if (claim(task)) {
    runClaimed(task);
    return;
  }
  while (stateOf(task).load(std::memory_order_acquire) != 0) _mm_pause();
}

}  // namespace synth
