// Worker threads that take voice managers' runs of control periods (and
// their effect chains) off the render thread (voice_manager.cpp offers them).
// Each step of a task runs exactly once, on a worker or on the render thread
// when it needs the step and nobody has begun it, one step after the other,
// so the output never depends on how many workers there are.
// Workers run under the render numeric mode; they start and stop with a song
// render (renderSong), on the render thread.
#pragma once

#include <cstdint>

namespace synth {

// A piece of work the render thread offers, made of steps: `run` does one
// step and returns whether more remain. A worker takes the step that is due
// first among its tasks, so that the render thread finds the steps it needs
// next done early; it takes a step itself when it needs one that nobody is
// taking. `state` is shared with the workers
// through std::atomic_ref: 0 done (or never offered), 1 ready for its next
// step, 2 a thread is taking a step.
// `owner` is the thread that runs it (0 the render thread, 1.. the workers),
// set between offers (voice_manager.cpp moves managers by their measured
// cost). `cycles` counts the time stamp cycles its steps took.
struct WorkerTask {
  bool (*run)(void* arg);
  void* arg;
  int32_t state;
  int32_t owner;
  uint64_t cycles;
  uint32_t due;  // when the render thread needs the next step (sampleTick); its steps set it
};

// Threads the synthesizer uses for a song render, the render thread included:
// set before the render starts (1 = everything on the render thread).
int synthThreads();
void setSynthThreads(int threads);
// The default for a machine with `cores` cores: 2 from 4 cores on, else 1,
// which leaves the picture its cores. More threads pay only on idle cores:
// with every core busy (as the picture keeps them), 2 threads here rendered
// the song faster than 4, and 4 faster than 8, whose steps wait on threads
// the system has put aside.
int defaultSynthThreads(unsigned cores);

// Starts synthThreads() - 1 workers; stopVoiceWorkers ends and joins them.
// Both on the render thread, with no task outstanding at the stop.
void startVoiceWorkers();
void stopVoiceWorkers();
// Workers now running (0 outside a threaded render).
int voiceWorkerCount();

// Threads taking part in a render (workers and the render thread).
int renderThreadCount();
// Offers the task to the workers. False when there are none: the caller runs
// it itself. The task record must stay where it is until awaited.
bool offerTask(WorkerTask* task);
// Wakes sleeping workers after a period's offers (one wake per period).
void wakeWorkers();
// Returns once the offered task is done, taking its steps here whenever no
// worker is stepping it.
void awaitTask(WorkerTask* task);
// Returns once *progress, which the task's steps raise, reaches `target`
// (true) or the task ended short of it (false), taking its steps here
// whenever no worker is stepping it.
bool awaitProgress(WorkerTask* task, int32_t* progress, int32_t target);
// Time stamp cycles the render thread spent waiting in awaitTask and
// awaitProgress so far (for the cost balance).
uint64_t renderWaitCycles();
// Time stamp cycles the calling thread spent in task steps so far.
uint64_t renderTaskCycles();
// Reads and sets a task's owner while workers may look at it.
int32_t taskOwner(WorkerTask* task);
void setTaskOwner(WorkerTask* task, int32_t owner);

}  // namespace synth
