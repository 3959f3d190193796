// Later scenes drawn in GL contexts of their own, so that a scene cut does
// not wait for the driver: llvmpipe generates a program's code in each
// context at its first draw there, a second or more for a scene's programs
// on a busy or small machine. After the start-up one worker thread takes the
// scenes in the order the show reaches them and, in a shared context per
// scene, draws every frame pass of the scene once on one-pixel stand-ins
// (player/code_warm_up), for each pattern of target sides the render scale
// can give. The frame loop then draws each frame of a scene in that scene's
// context; the main context keeps the scene of section 0, whose code the
// start-up generated. Framebuffer names belong to a context, so each scene
// context has its own over the shared textures, made by the main thread at
// its first use and reattached when the render size changed. The final pass
// of a scene context draws into an RGBA8 copy of the window that is then
// copied into it (the window's own format would need code of its own).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "player/player_state.h"

namespace player {

// Draws every frame pass of the pass list at `passList` once on stand-ins
// at each render size the scale levels give (a pass already drawn in the
// same shape costs a one-pixel draw only), in the current context; stops
// early once *stop is set.
void warmUpScaleLevels(const PlayerState& state, int passList, const std::atomic<bool>* stop = nullptr);

class SceneContexts {
 public:
  SceneContexts() = default;
  SceneContexts(const SceneContexts&) = delete;
  SceneContexts& operator=(const SceneContexts&) = delete;
  ~SceneContexts() { stop(); }

  // Main thread, after the start-up: makes a shared context for every scene
  // but section 0's and starts the worker on the scenes from `startBeat`
  // on, in timeline order. False (nothing started: every scene is drawn in
  // the main context) where no context can be shared.
  bool start(PlayerState& state, float startBeat);

  // Main thread, before drawing a frame of `section`: makes its scene's
  // context current with that context's framebuffer names in `state`,
  // waiting for the worker if it is still generating the scene's code.
  // Returns the seconds it waited.
  double use(PlayerState& state, int section);

  // Main thread: the main context current again, the worker stopped.
  void stop();

 private:
  struct Scene {
    int passList = -1;
    int shared = -1;                                     // shared context index; -1: the main context
    bool ready = false;                                  // guarded by mutex_: its code is generated
    bool made = false;                                   // main thread: its framebuffers exist
    unsigned framebuffers[kRenderTargetCount + 1] = {};  // [0]: the copy of the window
    unsigned scaledFramebuffer = 0;
    unsigned windowFramebuffer = 0;
    int attachedAt = -1;  // state.renderSizeChanges when its targets were attached
  };
  static constexpr int kMaxScenes = 8;

  void work(std::vector<int> order);
  void warmUp(const Scene& scene);
  void makeFramebuffers(PlayerState& state, Scene& scene);
  void attach(PlayerState& state, Scene& scene);
  int sceneOf(int section) const;

  PlayerState local_;  // the state as the worker reads it: programs, sizes
  PlayerState* state_ = nullptr;
  Scene scenes_[kMaxScenes];
  int sceneCount_ = 0;
  int current_ = -1;  // main thread: the scene whose context is current
  std::thread worker_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace player
