#include "player/player.h"

#include <cstdio>

#include "platform/gl_api.h"
#include "player/animation.h"
#include "player/loading_screen.h"
#include "player/music_clock.h"
#include "player/programs.h"
#include "player/render_targets.h"
#include "player/timeline.h"
#include "synth/synth_start.h"

namespace player {

PlayerState& playerState() {
  static PlayerState state;
  return state;
}

bool startUp(PlayerState& state, const StartOptions& options, std::string* error) {
  platform::DisplayInfo info;
  if (!platform::openDisplay(options.display, &info, error)) return false;
  state.clientWidth = info.width;
  state.clientHeight = info.height;
  state.framebuffers[0] = info.windowFramebuffer;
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

int playerMain(const StartOptions& options) {
  PlayerState& state = playerState();
  synth::startSynth();
  std::string error;
  if (!startUp(state, options, &error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }
  // Playback start: the clock runs from here; then the last loading step.
  startMusicClock();
  advanceLoading(state);
  state.beatsPerSecond = kSongTempo / 60.0f;

  for (;;) {
    if (platform::pumpMessages()) platform::exitProcess(0);
    const float seconds = playbackSeconds();
    const float beats = state.beatsPerSecond * seconds;
    if (!drawFrame(state, seconds, beats)) platform::exitProcess(0);
    platform::swapWindow();
    if (platform::escapePressed()) platform::exitProcess(0);
  }
}

bool renderStill(float beat, int width, int height, std::vector<uint8_t>* rgb, std::string* error) {
  PlayerState& state = playerState();
  StartOptions options;
  options.display = {platform::DisplayMode::Headless, width, height};
  options.holdLoading = false;
  synth::startSynth();
  if (!startUp(state, options, error)) return false;
  advanceLoading(state);
  state.beatsPerSecond = kSongTempo / 60.0f;
  // The beat is used as given: going through seconds and back in single
  // precision could move a beat on a section edge into the previous section.
  const float seconds = beat / state.beatsPerSecond;
  if (!drawFrame(state, seconds, beat)) {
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
