// The kProgramCount programs built on worker threads, each with a GL context that shares
// programs and textures with the main context. A worker that builds a program
// of the precalculated sheets also draws those sheet passes in its own
// context, once the main thread has made the targets: the driver generates
// a program's code in every context that draws with it, so the sheets' code
// is generated on the workers in parallel. The main thread takes finished
// programs in the order they finish.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "player/player_state.h"

namespace player {

// Worker threads for the program builds on this machine.
int defaultBuildWorkers();

// The passes of section 0's precalculation run that draw precalculated
// targets (the sheets), in list order.
std::vector<int> sheetPasses();

class ProgramBuilds {
 public:
  ProgramBuilds() = default;
  ProgramBuilds(const ProgramBuilds&) = delete;
  ProgramBuilds& operator=(const ProgramBuilds&) = delete;
  ~ProgramBuilds() { join(); }

  // Main thread, display open, section 0's tracks and frustum in `state`:
  // starts up to `workers` threads, taking the programs in `order` (every
  // program once). Returns false, starting nothing, when no context can be
  // shared.
  bool start(const PlayerState& state, int workers, const std::vector<int>& order);

  // Main thread, after the render targets are made and finished: the
  // workers may draw the sheet passes into them now.
  void targetsReady(const PlayerState& state);

  // Main thread, when the render targets could not be made: the workers
  // take no further program and draw no sheet; join() then returns.
  void abandon();

  // Main thread: moves the handles of programs finished (and their sheets
  // drawn) since the last call into state.programs; returns them in the order
  // they finished. With `wait`, blocks until one more has finished, unless
  // all are taken or every worker has stopped (a worker whose context cannot
  // be made current stops at once; the caller builds what is left), but no
  // longer than a twentieth of a second, so that the caller can answer the
  // user meanwhile.
  std::vector<int> take(PlayerState& state, bool wait);

  // Main thread: true when no worker is left to build what is not taken.
  bool idle();

  // Main thread: builds a program no worker will, and draws its sheet passes.
  void buildHere(PlayerState& state, int program);

  bool taken(int program) const { return taken_[program]; }
  int workers() const { return static_cast<int>(threads_.size()); }

  // Worker seconds per program: compile and link; then its sheet passes.
  double linkSeconds(int program) const { return linkSeconds_[program]; }
  double sheetSeconds(int program) const { return sheetSeconds_[program]; }

  void join();

 private:
  void work(int index);
  void buildAll();  // a worker with its context current: programs until none is left
  void drawSheets(int program, unsigned handle);

  PlayerState local_;  // the main state as the workers read it: tracks, sizes, textures
  std::vector<int> order_;
  std::vector<int> sheetPasses_;
  std::atomic<int> next_{0};
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool targetsReady_ = false;  // guarded by mutex_
  bool abandoned_ = false;     // guarded by mutex_
  std::vector<int> finished_;  // guarded by mutex_, in finishing order
  int running_ = 0;            // guarded by mutex_: workers not yet stopped
  size_t consumed_ = 0;        // main thread: entries of finished_ taken
  unsigned handles_[kProgramCount] = {};
  double linkSeconds_[kProgramCount] = {};
  double sheetSeconds_[kProgramCount] = {};
  bool taken_[kProgramCount] = {};  // main thread only
  int takenCount_ = 0;
};

}  // namespace player
