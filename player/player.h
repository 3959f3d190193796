// The player's life on the main thread: start-up in its fixed order, the
// frame loop, and the single-frame render used by stills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "player/audio_output.h"
#include "player/player_state.h"
#include "player/product_name.h"
#include "player/show_constants.h"
#include "synth/song.h"

namespace player {

struct StartOptions {
  platform::DisplayRequest display{platform::DisplayMode::FullScreen, kDefaultWidth, kDefaultHeight, kProductName};
  bool holdLoading = true;                 // the one-second loading hold (skipped for stills)
  AudioOptions audio;                      // start frame and mute
  float startBeat = 0.0f;                  // --start: converted to a start frame with the song's tempo
  std::shared_ptr<synth::SongBlock> song;  // --song: a compiled score instead of the built-in song
  int buildWorkers = -1;                   // program build threads; -1: as many as suit the machine, 0: none
  bool realTime = true;                    // frames are shown as drawn: scenes' code is made ahead at start-up
  float renderScale = 1.0f;                // --render-scale: 0.1..1 fixed, 0 follows the frame time
  // --live: called between two frames to apply saved source edits; may
  // change the tempo (beats per minute) when a new song takes over.
  void (*betweenFrames)(PlayerState& state, float* tempo) = nullptr;
};

// Seconds of the start-up steps, for benchmarks. With worker threads the
// steps overlap: `programs` runs from the first build to the last program
// taken, `precalc` from the first precalculation pass to its end.
struct StartUpTimes {
  int buildWorkers = 0;  // 0: the programs were built one after another
  double programs = 0.0;
  double renderTargets = 0.0;
  double precalc = 0.0;
  double programSeconds[kProgramCount] = {};  // per program: compile and link
  double sheetSeconds[kProgramCount] = {};    // with workers: drawing the program's sheets
};

// Opens the display and puts its drawable size and window framebuffer into
// `state` (clientWidth, clientHeight, framebuffers[0]); *info, when given,
// receives the display's figures. Returns false with one line in *error.
bool openPlayerDisplay(PlayerState& state, const platform::DisplayRequest& request, std::string* error,
                       platform::DisplayInfo* info = nullptr);

// Start-up steps after the synth start: display, loading screen, programs,
// render targets, precalculation run. Returns false with one line in *error
// when no display or GL context can be had or the render targets cannot be
// created (out of graphics memory). Faults in programs are reported on
// stderr and do not stop the start-up.
bool startUp(PlayerState& state, const StartOptions& options, std::string* error);

// The start-up steps after the display is open and the client size and
// window framebuffer are in `state`: loading screen, all kProgramCount programs, render
// targets, the precalculation run, each followed by one loading step. The
// programs are built on `buildWorkers` threads with shared contexts (-1: as
// many as suit the machine) while the main thread creates the targets and
// runs the precalculation; one after another where no context can be shared.
// The driver's code for the later scenes' passes is generated ahead while
// the workers still draw the sheets, and with `realTime` also within a few
// seconds' budget, so a scene's first frame in the show need not stall.
// Stops with false and one line in *error (on stderr when null) when the
// render targets cannot be created (out of graphics memory).
bool runStartUp(PlayerState& state, bool holdLoading, StartUpTimes* times = nullptr, int buildWorkers = -1,
                bool realTime = false, std::string* error = nullptr);

// Draws the frame for a song position exactly as the frame loop does.
// Returns false (drawing nothing) when no section holds the beat.
bool drawFrame(PlayerState& state, float seconds, float beats);

// Start-up for headless pictures (stills, contact sheets, capture): an
// offscreen window of width x height, no loading hold, then the final loading
// step, with the built-in song's tempo. Returns false with one line in *error.
bool startHeadless(PlayerState& state, int width, int height, std::string* error);

// Draws the frame at `beat` as a still does: uBeats is the beat as given and
// uSeconds the beat over state.beatsPerSecond. Returns false when no section
// holds the beat.
bool drawBeat(PlayerState& state, float beat);

// The whole presentation: synth start, start-up, playback and the frame loop.
// Ends the process with exit code 0, or with 1 and a message on stderr when
// the display or context cannot be had; never returns.
[[noreturn]] void playerMain(const StartOptions& options);

// Renders the frame at `beat` headless into 8-bit RGB pixels, top row first.
bool renderStill(float beat, int width, int height, std::vector<uint8_t>* rgb, std::string* error);

}  // namespace player
