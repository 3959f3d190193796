#include "player/player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/gl_api.h"
#include "platform/program_name.h"
#include "platform/signal_cleanup.h"
#include "player/address_space.h"
#include "player/animation.h"
#include "player/audio_clock.h"
#include "player/code_warm_up.h"
#include "player/frame_pacing.h"
#include "player/loading_screen.h"
#include "player/program_builds.h"
#include "player/programs.h"
#include "player/render_scale.h"
#include "player/render_targets.h"
#include "player/scene_contexts.h"
#include "player/song_feed.h"
#include "player/timeline.h"
#include "player/viewer_controls.h"

namespace player {

PlayerState& playerState() {
  static PlayerState state;
  return state;
}

bool openPlayerDisplay(PlayerState& state, const platform::DisplayRequest& request, std::string* error,
                       platform::DisplayInfo* info) {
  platform::DisplayInfo opened;
  if (!platform::openDisplay(request, &opened, error)) return false;
  state.clientWidth = opened.width;
  state.clientHeight = opened.height;
  state.framebuffers[0] = opened.windowFramebuffer;
  state.windowFramebuffer = opened.windowFramebuffer;
  state.windowRenderbuffer = opened.windowRenderbuffer;
  if (info) *info = opened;
  return true;
}

bool startUp(PlayerState& state, const StartOptions& options, std::string* error) {
  // Before the driver runs: under too small a limit its compiler crashes.
  *error = addressSpaceProblem(options.display.width, options.display.height);
  if (!error->empty()) return false;
  if (!openPlayerDisplay(state, options.display, error)) return false;
  if (options.renderScale > 0.0f && options.renderScale < 1.0f) {
    // A fixed scale: everything is made at the render size from the start.
    int width = 0, height = 0;
    renderSizeFor(state.clientWidth, state.clientHeight, options.renderScale, &width, &height);
    if (!applyRenderSize(state, width, height, error)) return false;
  }
  return runStartUp(state, options.holdLoading, nullptr, options.buildWorkers, options.realTime, error);
}

namespace {

using Clock = std::chrono::steady_clock;

// Start-up seconds (from the first program build) within which the
// presentation generates the later scenes' code ahead of their first frames.
constexpr double kCodeWarmUpSeconds = 6.0;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The order in which workers take the programs: first the scene program of
// section 0 (the main thread generates its code while the workers draw the
// sheets), then the sheet programs, then the rest of section 0's list, then
// all others.
std::vector<int> buildOrder() {
  std::vector<int> order;
  bool listed[kProgramCount] = {};
  auto add = [&](int program) {
    if (!listed[program]) order.push_back(program);
    listed[program] = true;
  };
  const std::vector<int> sheets = sheetPasses();
  const int list = kSectionPassList[0];
  for (int i = 1; i <= kPassList[list] && order.empty(); ++i) {
    const int pass = kPassList[list + i];
    if (std::find(sheets.begin(), sheets.end(), pass) == sheets.end()) add(kPassTable[pass].program);
  }
  for (int pass : sheets) add(kPassTable[pass].program);
  for (int i = 1; i <= kPassList[list]; ++i) add(kPassTable[kPassList[list + i]].program);
  for (int p = 0; p < kProgramCount; ++p) add(p);
  return order;
}

void prepareSection0(PlayerState& state, int section) {
  evaluateSectionTracks(state, section, 0.0f - kSectionBeats[section][0]);
  int width = 0, height = 0;
  frameSize(state, &width, &height);
  buildFrustum(state, width, height);
}

// The kProgramCount programs one after another, then the targets and the precalculation run.
// False (with the reason in *error) when the targets cannot be made.
bool serialStartUp(PlayerState& state, StartUpTimes* times, std::string* error) {
  Clock::time_point t0 = Clock::now();
  for (int p = 0; p < kProgramCount; ++p) {
    const Clock::time_point tp = Clock::now();
    buildProgram(state, p);
    if (times) times->programSeconds[p] = secondsSince(tp);
    advanceLoading(state);
  }
  if (times) times->programs = secondsSince(t0);
  t0 = Clock::now();
  if (!createRenderTargets(state, error)) return false;
  if (times) times->renderTargets = secondsSince(t0);
  advanceLoading(state);

  t0 = Clock::now();
  platform::testSignalPoint("precalc");
  const int section = findSection(0.0f);
  if (section >= 0) {
    prepareSection0(state, section);
    runPassList(state, section, PassRunMode::Precalc, 0.0f, 0.0f);
  }
  if (times) {
    platform::gl.Finish();
    times->precalc = secondsSince(t0);
  }
  advanceLoading(state);
  return true;
}

// Programs built by workers, which also draw the sheets, while the main
// thread creates the targets, generates the code of section 0's other passes
// in its own context and then runs them. The loading bar still shows its
// steps in their order: one per program as each is taken, then the targets,
// then the precalculation run.
// When the targets cannot be made, the workers stop without drawing and the
// result is false with the reason in *error.
bool parallelStartUp(PlayerState& state, ProgramBuilds& builds, bool realTime, StartUpTimes* times,
                     std::string* error) {
  const Clock::time_point start = Clock::now();
  // One loading step per program taken; true when any was. Between steps
  // the user may end the presentation.
  auto showTaken = [&](bool wait) {
    const size_t fresh = builds.take(state, wait).size();
    for (size_t i = 0; i < fresh; ++i) advanceLoading(state);
    endIfUserQuits();
    return fresh > 0;
  };
  // Waits for `program`, and builds it here when no worker is left to.
  auto await = [&](int program) {
    while (!builds.taken(program))
      if (!showTaken(true) && !builds.taken(program) && builds.idle()) {
        builds.buildHere(state, program);
        advanceLoading(state);
      }
  };
  Clock::time_point t0 = Clock::now();
  if (!createRenderTargets(state, error)) {
    builds.abandon();
    return false;
  }
  platform::gl.Finish();
  builds.targetsReady(state);
  platform::testSignalPoint("precalc");  // the workers still compile
  if (times) times->renderTargets = secondsSince(t0);

  t0 = Clock::now();
  const std::vector<int> sheets = sheetPasses();
  auto isSheet = [&](int pass) { return std::find(sheets.begin(), sheets.end(), pass) != sheets.end(); };
  auto sheetsDrawn = [&] {
    for (int pass : sheets)
      if (!builds.taken(kPassTable[pass].program)) return false;
    return true;
  };
  const int list = kSectionPassList[0];
  {
    CodeWarmUp warmUp(state);
    for (int i = 1; i <= kPassList[list]; ++i) {
      const int pass = kPassList[list + i];
      if (isSheet(pass)) continue;
      await(kPassTable[pass].program);
      warmUp.draw(state, pass);
      showTaken(false);
    }
    // The later scenes' code too, in timeline order, or each scene's first
    // frame would wait for it: while the workers still draw sheets, and in
    // real time also until the start-up has taken kCodeWarmUpSeconds (what
    // is left is generated at the scene's first frame).
    auto more = [&] { return !sheetsDrawn() || (realTime && secondsSince(start) < kCodeWarmUpSeconds); };
    for (int s = 1; s < kSectionCount && more(); ++s) {
      const int later = kSectionPassList[s];
      for (int i = 1; i <= kPassList[later] && more(); ++i) {
        const int pass = kPassList[later + i];
        if (isSheet(pass) || passSkipped(pass, PassRunMode::Frame)) continue;
        await(kPassTable[pass].program);
        warmUp.draw(state, pass);
        showTaken(false);
      }
    }
  }
  for (int i = 1; i <= kPassList[list]; ++i) {
    const int pass = kPassList[list + i];
    if (passSkipped(pass, PassRunMode::Precalc)) continue;
    await(kPassTable[pass].program);
    if (!isSheet(pass)) executePass(state, pass, 0, PassRunMode::Precalc, 0.0f, 0.0f);
    showTaken(false);
  }
  if (times) {
    platform::gl.Finish();
    times->precalc = secondsSince(t0);
  }
  for (int p = 0; p < kProgramCount; ++p) await(p);
  builds.join();
  if (times) {
    times->programs = secondsSince(start);
    for (int p = 0; p < kProgramCount; ++p) {
      times->programSeconds[p] = builds.linkSeconds(p);
      times->sheetSeconds[p] = builds.sheetSeconds(p);
    }
  }
  advanceLoading(state);  // the targets
  advanceLoading(state);  // the precalculation run
  return true;
}

}  // namespace

bool runStartUp(PlayerState& state, bool holdLoading, StartUpTimes* times, int buildWorkers, bool realTime,
                std::string* error) {
  createLoadingProgram(state);
  if (holdLoading) holdLoadingScreen(state);
  advanceLoading(state);
  // Workers build in parallel only where the precalculation run is section 0's.
  ProgramBuilds builds;
  const int section = findSection(0.0f);
  if (section == 0) prepareSection0(state, section);
  const bool parallel =
      section == 0 && builds.start(state, buildWorkers < 0 ? defaultBuildWorkers() : buildWorkers, buildOrder());
  if (times) times->buildWorkers = builds.workers();
  std::string problem;
  const bool made =
      parallel ? parallelStartUp(state, builds, realTime, times, &problem) : serialStartUp(state, times, &problem);
  if (made) return true;
  if (error)
    *error = problem;
  else
    std::fprintf(stderr, "%s: %s\n", platform::programName(), problem.c_str());
  return false;
}

bool drawFrame(PlayerState& state, float seconds, float beats) {
  const int section = findSection(beats);
  if (section < 0) return false;
  const float localBeat = beats - kSectionBeats[section][0];
  evaluateSectionTracks(state, section, localBeat);
  int width = 0, height = 0;
  frameSize(state, &width, &height);
  buildFrustum(state, width, height);
  runPassList(state, section, PassRunMode::Frame, seconds, beats);
  return true;
}

namespace {

// Test hook: DEMO_TEST_WAIT_FOR_WHOLE_SONG=1 holds the loading screen until
// the whole song is rendered, so a test can let the device run unpaced. Kept
// because SDL's disk driver, the only device a test can read back, plays
// faster than real time, which the render lead below does not allow for.
bool waitForWholeSong() {
  const char* text = std::getenv("DEMO_TEST_WAIT_FOR_WHOLE_SONG");
  return text && text[0] == '1';
}

// Holds the loading screen (full bar by now) until the render thread is far
// enough ahead that playback from the start frame never overtakes it. On a
// machine that renders faster than real time this returns at once.
void waitForRenderLead(PlayerState& state, const SongFeed& feed, uint64_t startFrame, int64_t renderStartNs) {
  if (!feed.rendered) return;
  const bool whole = waitForWholeSong();
  for (;;) {
    const uint64_t rendered = static_cast<uint64_t>(feed.rendered());
    const double seconds = static_cast<double>(steadyNowNs() - renderStartNs) * 1e-9;
    if (rendered >= feed.totalFrames) return;
    if (!whole && renderLeadSufficient(rendered, seconds, startFrame, feed.totalFrames)) return;
    if (platform::pumpMessages()) platform::exitProcess(0);
    drawLoadingScreen(state, 1.0f);
  }
}

}  // namespace

void playerMain(const StartOptions& options) {
  PlayerState& state = playerState();
  int64_t renderStartNs = 0;
  const SongFeed feed = startSong(options.song.get(), &renderStartNs);
  std::string error;
  if (!startUp(state, options, &error)) {
    std::fprintf(stderr, "%s: %s\n", platform::programName(), error.c_str());
    // The render thread is running: leave without static destructors.
    platform::exitProcess(1);
  }
  if (options.renderScale < 1.0f) {
    makePresentPrograms(state);
    warmUpPresent(state, state.framebuffers[0]);
  }
  // The scale levels' sizes need code of their own where a target side
  // becomes a power of two; the later scenes get it in their own contexts.
  if (options.renderScale == 0.0f) warmUpScaleLevels(state, kSectionPassList[0]);
  float tempo = feed.frames ? feed.tempo : kSongTempo;
  AudioOptions audio = options.audio;
  audio.startFrame = static_cast<uint32_t>(static_cast<double>(options.startBeat) * 60.0 / tempo * kSampleRate);
  waitForRenderLead(state, feed, audio.startFrame, renderStartNs);
  startAudio(feed, audio);
  advanceLoading(state);
  state.beatsPerSecond = tempo / 60.0f;
  // Keys pressed while loading are not meant for the show.
  if (platform::pumpMessages()) platform::exitProcess(0);
  platform::ViewerKey ignored[64];
  while (platform::takeViewerKeys(ignored, 64) > 0) {
  }

  FramePacing pacing(options.renderScale);
  SceneContexts scenes;
  scenes.start(state, options.startBeat);
  for (;;) {
    if (platform::pumpMessages()) platform::exitProcess(0);
    if (options.betweenFrames) options.betweenFrames(state, &tempo);
    handleViewerKeys(tempo);
    keepRenderAhead();
    const float seconds = playbackSeconds();
    const float beats = state.beatsPerSecond * seconds;
    double waited = 0.0;
    if (const int section = findSection(beats); section >= 0) waited = scenes.use(state, section);
    if (!drawFrame(state, seconds, beats)) platform::exitProcess(0);
    presentFrame(state);
    platform::swapWindow();
    pacing.frameShown(state, beats, waited);
    if (platform::escapePressed()) platform::exitProcess(0);
  }
}

bool startHeadless(PlayerState& state, int width, int height, std::string* error) {
  StartOptions options;
  options.display = {platform::DisplayMode::Headless, width, height};
  options.holdLoading = false;
  options.realTime = false;
  if (!startUp(state, options, error)) return false;
  advanceLoading(state);
  state.beatsPerSecond = kSongTempo / 60.0f;
  return true;
}

bool drawBeat(PlayerState& state, float beat) {
  // The beat is used as given: going through seconds and back in single
  // precision could move a beat on a section edge into the previous section.
  return drawFrame(state, beat / state.beatsPerSecond, beat);
}

bool renderStill(float beat, int width, int height, std::vector<uint8_t>* rgb, std::string* error) {
  PlayerState& state = playerState();
  // A still is a pure function of the position: no song is needed.
  if (!startHeadless(state, width, height, error)) return false;
  if (!drawBeat(state, beat)) {
    *error = "no section holds beat " + std::to_string(beat);
    return false;
  }
  if (!platform::readWindowPixels(width, height, rgb)) {
    *error = "the window image could not be read back";
    return false;
  }
  return true;
}

}  // namespace player
