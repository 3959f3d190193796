#include "player/player.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gl_api.h"
#include "player/animation.h"
#include "player/audio_clock.h"
#include "player/loading_screen.h"
#include "player/programs.h"
#include "player/render_targets.h"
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
  if (info) *info = opened;
  return true;
}

bool startUp(PlayerState& state, const StartOptions& options, std::string* error) {
  if (!openPlayerDisplay(state, options.display, error)) return false;
  runStartUp(state, options.holdLoading);
  return true;
}

void runStartUp(PlayerState& state, bool holdLoading) {
  createLoadingProgram(state);
  if (holdLoading) holdLoadingScreen(state);
  advanceLoading(state);
  for (int p = 0; p < kProgramCount; ++p) {
    buildProgram(state, p);
    advanceLoading(state);
  }
  createRenderTargets(state);
  advanceLoading(state);

  const int section = findSection(0.0f);
  if (section >= 0) {
    const float localBeat = 0.0f - kSectionBeats[section][0];
    evaluateSectionTracks(state, section, localBeat);
    buildFrustum(state, state.clientWidth, state.clientHeight);
    runPassList(state, section, PassRunMode::Precalc, 0.0f, 0.0f);
  }
  advanceLoading(state);
}

bool drawFrame(PlayerState& state, float seconds, float beats) {
  const int section = findSection(beats);
  if (section < 0) return false;
  const float localBeat = beats - kSectionBeats[section][0];
  evaluateSectionTracks(state, section, localBeat);
  buildFrustum(state, state.clientWidth, state.clientHeight);
  runPassList(state, section, PassRunMode::Frame, seconds, beats);
  return true;
}

namespace {

// Test hook: DEMO_TEST_WAIT_FOR_WHOLE_SONG=1 holds the loading screen until
// the whole song is rendered, so a test can let the device run unpaced.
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
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    // The render thread is running: leave without static destructors.
    platform::exitProcess(1);
  }
  const float tempo = feed.frames ? feed.tempo : kSongTempo;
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

  for (;;) {
    if (platform::pumpMessages()) platform::exitProcess(0);
    handleViewerKeys(tempo);
    keepRenderAhead();
    const float seconds = playbackSeconds();
    const float beats = state.beatsPerSecond * seconds;
    if (!drawFrame(state, seconds, beats)) platform::exitProcess(0);
    platform::swapWindow();
    if (platform::escapePressed()) platform::exitProcess(0);
  }
}

bool startHeadless(PlayerState& state, int width, int height, std::string* error) {
  StartOptions options;
  options.display = {platform::DisplayMode::Headless, width, height};
  options.holdLoading = false;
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
