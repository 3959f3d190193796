// Audio output and the music clock. The song buffer is played from a start
// frame through the audio device; the played position is the presentation's
// clock. Only frames the render thread has published are ever played (later
// frames play as silence), and if playback catches up with rendering the
// device and the clock pause until the render thread is ahead again. The
// viewer may pause and seek: the device's read position and the clock move
// together. With no device (or muted) the clock is the wall clock. Main thread, plus the
// device's callback on SDL's audio thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "player/show_constants.h"

namespace player {

struct SongFeed {
  const float* frames = nullptr;        // interleaved stereo song buffer
  uint32_t totalFrames = 0;             // frames of the song to play
  int64_t (*rendered)() = nullptr;      // frames published so far (acquire); null: all of them
  float tempo = kSongTempo;             // beats per minute, from the song header
  uint64_t renderedLimit = UINT64_MAX;  // frames published at most: a render stopped early
};

inline constexpr int kSwitchFadeFrames = 441;  // a live song switch's crossfade: 10 ms

struct AudioOptions {
  uint32_t startFrame = 0;  // --start: the first frame played
  bool mute = false;        // --mute: wall clock, no device
};

// Whether `rendered` frames, rendered at the speed measured so far, are
// enough that rendering finishes before playback from `startFrame` reaches
// the end (with a margin of one second of audio).
bool renderLeadSufficient(uint64_t rendered, double renderSeconds, uint64_t startFrame, uint64_t totalFrames);

// Opens the device (unless muted) and starts playback at options.startFrame.
// Says on stderr, in one line, when there is no device and the wall clock runs.
void startAudio(const SongFeed& feed, const AudioOptions& options);

// Frames the device buffers (its latency estimate); 0 on the wall clock.
int audioLatencyFrames();

// The played position in seconds (frames converted exactly to single
// precision, then divided by 44100).
float playbackSeconds();

// Main thread: the viewer's pause. Sound and clock stop together; the
// position holds while paused, and playback resumes from it.
void setPlaybackPaused(bool paused);
bool playbackPaused();

// Main thread: playback (or, while paused, the held position) moves to song
// frame `frame`, at most the frames rendered so far, so a seek never plays
// frames the render thread has not written. Returns the frame moved to.
uint64_t seekPlayback(uint64_t frame);

// Main thread, once per frame: pauses the device and the clock when playback
// has caught up with rendering, resumes once the render thread is ahead.
void keepRenderAhead();

// Live score edits, main thread. The render thread has stopped rendering the
// song being played after `frames` frames: only those count from now on.
void holdRenderedFrames(uint64_t frames);

// The next song frame the device is handed (the played position on the wall clock).
uint64_t handedOutFrame();

// Playback goes on from its position in `next`, crossfading from the song
// played so far over kSwitchFadeFrames; every frame before the switch is the
// old song's. Returns the song frame where the switch starts.
uint64_t switchSong(const SongFeed& next);

// The crossfade's work, exposed for tests: out holds `frames` frames of the
// new song from `position`; mixes in `from` (the old song) with the weight
// fadeLeft / kSwitchFadeFrames, falling by one per frame. Returns the fade left.
int mixSwitchFade(const SongFeed& from, uint64_t position, int fadeLeft, float* out, int frames);

// The audio callback's work, exposed for tests: copies published frames from
// `position` and zero-fills the rest. Returns the frames copied.
int fillAudio(const SongFeed& feed, uint64_t position, float* out, int frames);

}  // namespace player
