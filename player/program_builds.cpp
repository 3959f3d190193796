/*
 * Spreads program compilation over worker threads and hands the results to the main thread.
 * Workers claim positions in order_ through the atomic next_, compile, draw any sheet passes and
 * publish under mutex_; take() then copies the handles into the caller's state. After start() must
 * come targetsReady() or abandon(), since a worker with sheets to draw waits for one of them, and
 * join() would wait with it.
 */
#include "player/program_builds.h"

#include <algorithm>
#include <chrono>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/programs.h"
#include "player/render_targets.h"

namespace player {
namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int kMaxBuildWorkers = 8;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

// Leaves one core for the main thread: 16 cores give 15, cut to 8. One core, or an unknown count
// reported as 0, gives 0 workers, which start() refuses.
int defaultBuildWorkers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, kMaxBuildWorkers);
}

std::vector<int> sheetPasses() {
  // A list is its count followed by that many pass numbers, so i starts at 1. Section 0's list
  // holds 56 passes, of which only 0 to 11 draw targets marked precalc.
  std::vector<int> passes;
  const int list = kSectionPassList[0];
  for (int i = 1; i <= kPassList[list]; ++i) {
    const int pass = kPassList[list + i];
    const int target = kPassTable[pass].target;
    if (!passSkipped(pass, PassRunMode::Precalc) && renderTarget(target).precalc) passes.push_back(pass);
  }
  return passes;
}

bool ProgramBuilds::start(const PlayerState& state, int workers, const std::vector<int>& order) {
  if (workers <= 0) return false;
  const int contexts = createSharedContexts(workers);
  if (contexts <= 0) return false;
  // What the workers read without the lock is set before the first thread exists.
  local_ = state;
  order_ = order;
  sheetPasses_ = sheetPasses();
  next_ = 0;
  running_ = contexts;
  for (int i = 0; i < contexts; ++i) threads_.emplace_back(&ProgramBuilds::work, this, i);
  return true;
}

void ProgramBuilds::targetsReady(const PlayerState& state) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::copy(std::begin(state.textures), std::end(state.textures), std::begin(local_.textures));
  targetsReady_ = true;
  changed_.notify_all();
}

void ProgramBuilds::abandon() {
  // Later claims land past the end. A worker already compiling still publishes its program, and
  // one waiting in drawSheets() wakes and skips the draw.
  next_ = static_cast<int>(order_.size());
  std::lock_guard<std::mutex> lock(mutex_);
  abandoned_ = true;
  changed_.notify_all();
}

void ProgramBuilds::work(int index) {
  if (bindSharedContext(index)) {
    buildAll();
    bindSharedContext(-1);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Counted down even when the context could not be bound, or idle() would never turn true for the
  // caller.
  --running_;
  changed_.notify_all();
}

void ProgramBuilds::buildAll() {
  for (;;) {
    const int i = next_.fetch_add(1);
    if (i >= static_cast<int>(order_.size())) return;
    const int program = order_[i];
    const Clock::time_point t0 = Clock::now();
    bool linked = false;
    const unsigned handle = compileProgram(program, &linked);
    const double link = secondsSince(t0);
    const Clock::time_point t1 = Clock::now();
    drawSheets(program, handle);
    const double sheets = secondsSince(t1);
    std::lock_guard<std::mutex> lock(mutex_);
    handles_[program] = handle;
    linkSeconds_[program] = link;
    sheetSeconds_[program] = sheets;
    finished_.push_back(program);
    changed_.notify_all();
  }
}

// The sheet passes of `program` as the precalculation run draws them, into
// the shared textures through framebuffers of this worker's context.
void ProgramBuilds::drawSheets(int program, unsigned handle) {
  std::vector<int> passes;
  for (int pass : sheetPasses_)
    if (kPassTable[pass].program == program) passes.push_back(pass);
  // A program without sheets returns before the wait, so it can finish while the targets are still
  // being made.
  if (passes.empty()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return targetsReady_ || abandoned_; });
    if (abandoned_) return;
  }
  // Each worker draws with a copy of its own: framebuffer names belong to a context.
  PlayerState state = local_;
  state.programs[program] = handle;
  for (int pass : passes) {
    const int target = kPassTable[pass].target;
    gl.GenFramebuffers(1, &state.framebuffers[target]);
    gl.BindFramebuffer(GL_FRAMEBUFFER, state.framebuffers[target]);
    // Target 6 has two draw buffers and first texture 5, so textures 5 and 6 become colour
    // attachments 0 and 1.
    for (int k = 0; k < renderTarget(target).drawBuffers; ++k)
      gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + k, GL_TEXTURE_2D,
                              state.textures[firstTexture(target) + k], 0);
    executePass(state, pass, 0, PassRunMode::Precalc, 0.0f, 0.0f);
  }
  // The main context reads the sheets only after this returns.
  gl.Finish();
  for (int pass : passes) gl.DeleteFramebuffers(1, &state.framebuffers[kPassTable[pass].target]);
}

std::vector<int> ProgramBuilds::take(PlayerState& state, bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wait && takenCount_ < kProgramCount)
    changed_.wait_for(lock, std::chrono::milliseconds(50),
                      [&] { return finished_.size() > consumed_ || running_ == 0; });
  // With 5 finished and 3 consumed, the last two are returned; after a timeout the list may be
  // empty.
  std::vector<int> fresh(finished_.begin() + static_cast<std::ptrdiff_t>(consumed_), finished_.end());
  consumed_ = finished_.size();
  for (int program : fresh) {
    state.programs[program] = handles_[program];
    taken_[program] = true;
    ++takenCount_;
  }
  return fresh;
}

bool ProgramBuilds::idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both tests are needed: the last worker may stop while its programs still wait for take().
  return running_ == 0 && finished_.size() == consumed_;
}

void ProgramBuilds::buildHere(PlayerState& state, int program) {
  const Clock::time_point t0 = Clock::now();
  buildProgram(state, program);
  linkSeconds_[program] = secondsSince(t0);
  for (int pass : sheetPasses_)
    if (kPassTable[pass].program == program) executePass(state, pass, 0, PassRunMode::Precalc, 0.0f, 0.0f);
  taken_[program] = true;
  ++takenCount_;
}

void ProgramBuilds::join() {
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

}  // namespace player
