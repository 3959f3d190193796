/*
 * Gives each distinct pass list of the show a scene with its own GL context, and has a worker
 * thread draw the passes there before the frame loop needs them. start() fills the scene table,
 * creates the contexts and copies the state for the worker; work() then marks one scene after
 * another ready under mutex_. use() waits for that flag, switches contexts and exchanges the
 * framebuffer names held in the PlayerState, so drawing code keeps reading the same fields
 * whichever context is current. stop() joins the worker before it returns to the main context.
 */
#include "player/scene_contexts.h"

#include <chrono>
#include <vector>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/code_warm_up.h"
#include "player/render_scale.h"
#include "player/render_targets.h"
#include "player/scale_control.h"
#include "player/timeline.h"

namespace player {

using namespace platform;

void warmUpScaleLevels(const PlayerState& state, int passList, const std::atomic<bool>* stop) {
  int lastWidth = -1, lastHeight = -1;
  for (float scale : kScaleLevels) {
    PlayerState sized = state;
    int width = 0, height = 0;
    renderSizeFor(sized.clientWidth, sized.clientHeight, scale, &width, &height);
    if (width == lastWidth && height == lastHeight) continue;
    lastWidth = width;
    lastHeight = height;
    const bool whole = width == sized.clientWidth && height == sized.clientHeight;
    // Zero means that the frame is drawn at the client size, so a full-size level is stored as 0
    // and not as the client's own figures.
    sized.renderWidth = whole ? 0 : width;
    sized.renderHeight = whole ? 0 : height;
    CodeWarmUp warm(sized);
    const int count = kPassList[passList];
    // The entry at passList holds the number of passes and the pass numbers follow it, hence the
    // count from 1. The stop flag is read before each draw, so a shutdown waits for one pass at
    // most here.
    for (int i = 1; i <= count && !(stop && *stop); ++i) {
      const int pass = kPassList[passList + i];
      if (!passSkipped(pass, PassRunMode::Frame)) warm.draw(sized, pass);
    }
  }
}

int SceneContexts::sceneOf(int section) const {
  for (int s = 0; s < sceneCount_; ++s)
    if (scenes_[s].passList == kSectionPassList[section]) return s;
  // A pass list that found no room among the kMaxScenes entries falls back to scene 0 and is drawn
  // in the main context.
  return 0;
}

bool SceneContexts::start(PlayerState& state, float startBeat) {
  for (int section = 0; section < kSectionCount; ++section) {
    bool known = false;
    for (int s = 0; s < sceneCount_; ++s) known = known || scenes_[s].passList == kSectionPassList[section];
    if (!known && sceneCount_ < kMaxScenes) scenes_[sceneCount_++].passList = kSectionPassList[section];
  }
  const int contexts = createSharedContexts(sceneCount_ - 1);
  if (contexts < sceneCount_ - 1) {
    // With no scenes, use() returns at once and the main context stays current for every section.
    sceneCount_ = 0;
    return false;
  }
  // Scene 0 is section 0's, in the main context with the names it has.
  Scene& main = scenes_[0];
  main.ready = main.made = true;
  current_ = 0;
  for (int s = 1; s < sceneCount_; ++s) scenes_[s].shared = s - 1;
  state.copyTexture = 0;
  gl.GenTextures(1, &state.copyTexture);
  defineRgba8Texture(state.copyTexture, state.clientWidth, state.clientHeight);
  makePresentPrograms(state);
  // The texture and programs made above must be complete before another context uses them. The
  // copy into local_ comes after them so that it holds their names, and the worker reads that copy
  // while the main thread goes on changing state.
  gl.Finish();
  local_ = state;
  state_ = &state;
  // The scenes in the order the show reaches them from the start, then the
  // ones before it (for seeks back).
  std::vector<int> order;
  // findSection() gives -1 past the end, which becomes section 0. With 6 sections and a start in
  // section 4, the sections are visited as 4, 5, 0, 1, 2, 3, and each scene is listed at its first
  // appearance.
  const int first = std::max(0, findSection(startBeat));
  for (int i = 0; i < kSectionCount; ++i) {
    const int scene = sceneOf((first + i) % kSectionCount);
    bool listed = false;
    for (int s : order) listed = listed || s == scene;
    if (!listed) order.push_back(scene);
  }
  worker_ = std::thread(&SceneContexts::work, this, order);
  return true;
}

void SceneContexts::work(std::vector<int> order) {
  for (int s : order) {
    Scene& scene = scenes_[s];
    if (stopping_) break;
    if (scene.shared < 0) continue;
    if (bindSharedContext(scene.shared)) {
      warmUp(scene);
      // The context has to be finished with and released by this thread before ready is set,
      // because GL lets a context be current on only one thread at a time.
      gl.Finish();
      bindSharedContext(-1);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Set even when the context could not be bound: use() would otherwise wait for this scene
    // forever.
    scene.ready = true;
    changed_.notify_all();
  }
}

void SceneContexts::warmUp(const Scene& scene) {
  warmUpScaleLevels(local_, scene.passList, &stopping_);
  // The window in this context: the real one (this worker's context is made
  // current with it), or headless a framebuffer over its renderbuffer.
  GLuint window = 0;
  // Framebuffers are not shared between contexts but renderbuffers are, so the window's
  // renderbuffer gets a temporary framebuffer here. The lasting one is made by makeFramebuffers().
  if (local_.windowRenderbuffer) {
    gl.GenFramebuffers(1, &window);
    gl.BindFramebuffer(GL_FRAMEBUFFER, window);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, local_.windowRenderbuffer);
  }
  warmUpPresent(local_, window);
  if (window) gl.DeleteFramebuffers(1, &window);
}

void SceneContexts::makeFramebuffers(PlayerState& state, Scene& scene) {
  gl.GenFramebuffers(kRenderTargetCount, &scene.framebuffers[1]);
  // Textures are numbered through the targets in order, one per draw buffer: if target 1 has two,
  // it takes textures 0 and 1, and target 2 starts at 2.
  int j = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, scene.framebuffers[t]);
    for (int k = 0; k < renderTarget(t).drawBuffers; ++k)
      gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + k, GL_TEXTURE_2D, state.textures[j++], 0);
  }
  gl.GenFramebuffers(1, &scene.framebuffers[0]);
  gl.BindFramebuffer(GL_FRAMEBUFFER, scene.framebuffers[0]);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, state.copyTexture, 0);
  scene.windowFramebuffer = 0;
  if (state.windowRenderbuffer) {
    gl.GenFramebuffers(1, &scene.windowFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, scene.windowFramebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, state.windowRenderbuffer);
  }
  scene.made = true;
}

// The window-sized frame targets and the stand-in were remade in another
// context: attaching them again makes this context see their new storage.
void SceneContexts::attach(PlayerState& state, Scene& scene) {
  int j = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t) {
    const RenderTargetRecord& row = renderTarget(t);
    gl.BindFramebuffer(GL_FRAMEBUFFER, scene.framebuffers[t]);
    // j also advances past the attachments that are left alone; otherwise later targets would get
    // the wrong textures.
    for (int k = 0; k < row.drawBuffers; ++k, ++j)
      if (row.width == 0 && row.precalc == 0)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + k, GL_TEXTURE_2D, state.textures[j], 0);
  }
  if (state.scaledTexture) {
    if (!scene.scaledFramebuffer) gl.GenFramebuffers(1, &scene.scaledFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, scene.scaledFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, state.scaledTexture, 0);
  }
  scene.attachedAt = state.renderSizeChanges;
}

double SceneContexts::use(PlayerState& state, int section) {
  if (sceneCount_ == 0) return 0.0;
  const int next = sceneOf(section);
  if (next == current_) return 0.0;
  Scene& scene = scenes_[next];
  double waited = 0.0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!scene.ready) {
      const auto t0 = std::chrono::steady_clock::now();
      changed_.wait(lock, [&] { return scene.ready; });
      waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  Scene& old = scenes_[current_];
  // The names go back to the scene being left before state is overwritten. For scene 0 this is the
  // first record of them, and it also keeps names that changed while the scene was current.
  std::copy(std::begin(state.framebuffers), std::end(state.framebuffers), std::begin(old.framebuffers));
  old.scaledFramebuffer = state.scaledFramebuffer;
  old.windowFramebuffer = state.windowFramebuffer;
  // Submits what is still queued in the old context, since the next one works on the same shared
  // textures.
  gl.Flush();
  if (scene.shared < 0)
    bindMainContext();
  else
    bindSharedContext(scene.shared);
  if (!scene.made) makeFramebuffers(state, scene);
  // A scene entered for the first time has attachedAt at -1, and one that was away during a resize
  // has an older count.
  if (scene.attachedAt != state.renderSizeChanges) attach(state, scene);
  std::copy(std::begin(scene.framebuffers), std::end(scene.framebuffers), std::begin(state.framebuffers));
  state.scaledFramebuffer = scene.scaledFramebuffer;
  state.windowFramebuffer = scene.windowFramebuffer;
  current_ = next;
  return waited;
}

void SceneContexts::stop() {
  stopping_ = true;
  if (worker_.joinable()) worker_.join();
  // Needs the PlayerState given to start() to be still alive if another scene is current. A second
  // call finds nothing to join and scene 0 current, so it does nothing.
  if (state_ && current_ > 0) use(*state_, 0);  // section 0 is scene 0's: the main context
}

}  // namespace player
