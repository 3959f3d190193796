// Worker threads that take the rest of a control period's voice blocks off
// the render thread (voice_manager.cpp offers them). A task is run exactly
// once, by a worker or by the render thread when it needs the result before a
// worker took it, so the output never depends on how many workers there are.
// Workers run under the render numeric mode; they start and stop with a song
// render (renderSong), on the render thread.
#pragma once

#include <cstdint>

namespace synth {

// A piece of work the render thread offers. `state` is shared with the
// workers through std::atomic_ref: 0 done (or never offered), 1 offered, 2 running.
// `owner` is the thread that runs it (0 the render thread, 1.. the workers),
// fixed before its first offer, so that a voice's nodes stay in one core's
// cache; the render thread also takes a task it waits for that its owner has
// not begun.
struct WorkerTask {
  void (*run)(void* arg);
  void* arg;
  int32_t state;
  int32_t owner;
};

// Threads the synthesizer uses for a song render, the render thread included:
// set before the render starts (1 = everything on the render thread).
int synthThreads();
void setSynthThreads(int threads);
// The default for a machine with `cores` cores: 2 from 4 cores on, else 1,
// which leaves the picture its cores (more threads gained nothing measured).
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
// Runs the offered tasks the render thread owns (after offering a period's,
// so that it does its share while the workers do theirs).
void runOwnTasks();
// Returns once the offered task has run, running it here if no worker has
// taken it.
void awaitTask(WorkerTask* task);

}  // namespace synth
