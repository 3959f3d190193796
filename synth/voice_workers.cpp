// The voice-block workers: a ring of offered tasks that every thread scans
// from its own cursor, claiming a task by moving its state from offered to
// running. Idle workers spin for a while (a control period lasts about 20 us
// of render time) and then sleep until the next offer.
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
constexpr uint64_t kScanWindow = 64;     // the latest offers, more than one period's
constexpr int kSpinsBeforeSleep = 4000;  // pause loops, about 0.1-0.5 ms

int threadSetting = 1;
std::vector<std::thread> workers;
std::atomic<WorkerTask*> ring[kRingSize];
std::atomic<uint64_t> offered;  // tasks offered so far; ring[i % kRingSize] holds task i
std::atomic<uint32_t> wakeSequence;
std::atomic<int> sleepers;
std::atomic<bool> stopping;

std::atomic_ref<int32_t> stateOf(WorkerTask* task) { return std::atomic_ref<int32_t>(task->state); }
std::atomic_ref<int32_t> ownerOf(WorkerTask* task) { return std::atomic_ref<int32_t>(task->owner); }

void runClaimed(WorkerTask* task) {
  task->run(task->arg);
  stateOf(task).store(0, std::memory_order_release);
}

bool claim(WorkerTask* task) {
  int32_t expected = 1;
  return stateOf(task).compare_exchange_strong(expected, 2, std::memory_order_acquire);
}

// Claims and runs one offered task of this thread's from the latest offers.
// False: none left.
bool runOneOffered(int32_t self) {
  const uint64_t end = offered.load(std::memory_order_acquire);
  for (uint64_t i = end > kScanWindow ? end - kScanWindow : 0; i < end; ++i) {
    WorkerTask* task = ring[i % kRingSize].load(std::memory_order_acquire);
    if (task != nullptr && ownerOf(task).load(std::memory_order_relaxed) == self &&
        stateOf(task).load(std::memory_order_relaxed) == 1 && claim(task)) {
      runClaimed(task);
      return true;
    }
  }
  return false;
}

void workerLoop(int32_t self) {
  RenderNumericMode mode;
  int idle = 0;
  while (!stopping.load(std::memory_order_acquire)) {
    if (runOneOffered(self)) {
      idle = 0;
      continue;
    }
    if (++idle < kSpinsBeforeSleep) {
      _mm_pause();
      continue;
    }
    // The sequence is read before the check, so an offer after the check
    // changes it and the wait returns at once.
    const uint32_t seen = wakeSequence.load();
    const uint64_t before = offered.load();
    sleepers.fetch_add(1);
    if (offered.load() == before && !stopping.load()) wakeSequence.wait(seen);
    sleepers.fetch_sub(1);
    idle = 0;
  }
}

void wakeSleepers() {
  if (sleepers.load() == 0) return;
  wakeSequence.fetch_add(1);
  wakeSequence.notify_all();
}

}  // namespace

int synthThreads() { return threadSetting; }
void setSynthThreads(int threads) { threadSetting = std::max(1, threads); }

int defaultSynthThreads(unsigned cores) { return cores >= 4 ? 2 : 1; }

void startVoiceWorkers() {
  stopping.store(false);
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
  offered.store(i + 1);
  wakeSleepers();
  return true;
}

void awaitTask(WorkerTask* task) {
  // The render thread takes a task whose owner has not begun it (waiting
  // would cost more than the cache misses); the owner keeps it.
  if (claim(task)) {
    runClaimed(task);
    return;
  }
  while (stateOf(task).load(std::memory_order_acquire) != 0) {
    if (!runOneOffered(0)) _mm_pause();
  }
}

}  // namespace synth
