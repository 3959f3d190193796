/*
 * Plays the current song through the audio device and tells which frame is being heard, or keeps
 * time on the steady clock when no device is used. The callback copies published frames from
 * `feed` and advances callbackPosition; the position query takes the heard frame, which lags
 * behind it, from the clock. A seek during playback moves both under the device lock. The viewer's
 * pause and the render-lead pause are separate flags, and the device runs when neither is set.
 * startAudio comes first; keepRenderAhead must then be called repeatedly to notice a short lead.
 */
#include "player/audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/audio_device.h"
#include "platform/program_name.h"
#include "player/audio_clock.h"

namespace player {
namespace {

constexpr uint64_t kPauseLeadFrames = kSampleRate / 10;  // pause below 0.1 s of lead
// The gap between 4,410 and 88,200 frames keeps the device from flipping between pause and play
// while the lead hovers near one threshold.
constexpr uint64_t kResumeLeadFrames = 2 * kSampleRate;  // resume at 2 s of lead

SongFeed feed;
AudioClock clock;
std::atomic<uint64_t> callbackPosition{0};  // next song frame the callback hands out
bool useDevice = false;
bool pausedForRender = false;
bool pauseReported = false;
bool userPaused = false;  // the viewer's pause
uint64_t heldFrame = 0;   // the position while userPaused
int64_t wallStartNs = 0;
uint64_t wallStartFrame = 0;
SongFeed fadeFrom;  // a live switch's old song; set under the device lock
int fadeLeft = 0;   // frames of its crossfade still to play; callback-owned after the switch

void audioCallback(void*, float* out, int frames) {
  const uint64_t position = callbackPosition.load(std::memory_order_relaxed);
  fillAudio(feed, position, out, frames);
  if (fadeLeft > 0) fadeLeft = mixSwitchFade(fadeFrom, position, fadeLeft, out, frames);
  callbackPosition.store(position + static_cast<uint64_t>(frames), std::memory_order_relaxed);
  clockCallback(clock, frames, steadyNowNs());
}

// Frames of the song the render thread has finished (all of them without a counter).
uint64_t publishedFrames(const SongFeed& song) {
  const uint64_t limit = std::min<uint64_t>(song.totalFrames, song.renderedLimit);
  if (!song.rendered) return limit;
  return std::min<uint64_t>(static_cast<uint64_t>(song.rendered()), limit);
}

uint64_t playedFrames() {
  // The held frame comes first: the wall clock would run on during a pause.
  if (userPaused) return heldFrame;
  if (useDevice) return clockPlayedFrames(clock, steadyNowNs());
  const double elapsed = static_cast<double>(steadyNowNs() - wallStartNs) * 1e-9;
  return wallStartFrame + static_cast<uint64_t>(elapsed * kSampleRate);
}

// The device plays when neither the viewer nor the render lead holds it.
void applyDevicePause() {
  if (!useDevice) return;
  const bool paused = userPaused || pausedForRender;
  clock.paused.store(paused);
  platform::pauseAudioDevice(paused);
}

// Playback continues from `frame`: the callback's read position and the clock move together.
void restartAt(uint64_t frame) {
  if (useDevice) {
    // Without the lock a callback between the two steps could add its frames to the clock or
    // overwrite the new position.
    platform::lockAudioDevice(true);
    callbackPosition.store(frame, std::memory_order_relaxed);
    clockRestart(clock, frame);
    platform::lockAudioDevice(false);
  }
  wallStartFrame = frame;
  wallStartNs = steadyNowNs();
}

}  // namespace

// Example: of 180 s from frame 0, 60 s rendered in 40 s is 1.5 times real time; the other 120 s
// take 80 s, under the 179 s left to play after a 1 s margin, so the lead is enough. Rendered in
// 120 s, the rest would take 240 s, and it is not.
bool renderLeadSufficient(uint64_t rendered, double renderSeconds, uint64_t startFrame, uint64_t totalFrames) {
  if (rendered >= totalFrames) return true;
  if (rendered < startFrame + kSampleRate || renderSeconds <= 0.0) return false;
  const double speed = static_cast<double>(rendered) / renderSeconds;  // frames per second
  const double renderLeft = static_cast<double>(totalFrames - rendered) / speed;
  const double playLeft = static_cast<double>(totalFrames - startFrame) / kSampleRate - 1.0;
  return renderLeft <= playLeft;
}

int fillAudio(const SongFeed& song, uint64_t position, float* out, int frames) {
  uint64_t available = 0;
  if (song.frames) {
    const uint64_t published = publishedFrames(song);
    available = published > position ? published - position : 0;
  }
  const int copied = static_cast<int>(std::min<uint64_t>(available, static_cast<uint64_t>(frames)));
  if (copied > 0) std::memcpy(out, song.frames + position * 2, static_cast<size_t>(copied) * 2 * sizeof(float));
  // Frames past the published end come out as silence, so unfinished samples are not played.
  std::memset(out + copied * 2, 0, static_cast<size_t>(frames - copied) * 2 * sizeof(float));
  return copied;
}

int mixSwitchFade(const SongFeed& from, uint64_t position, int left, float* out, int frames) {
  float old[2 * 256];
  for (int done = 0; done < frames && left > 0;) {
    const int n = std::min({frames - done, left, 256});
    fillAudio(from, position + static_cast<uint64_t>(done), old, n);
    for (int i = 0; i < n; ++i, --left) {
      // The old song's weight starts at 1 and falls by 1/kSwitchFadeFrames per frame; `left`
      // carries it across callbacks.
      const float w = static_cast<float>(left) / kSwitchFadeFrames;
      float* frame = out + 2 * (done + i);
      frame[0] = old[2 * i] * w + frame[0] * (1.0f - w);
      frame[1] = old[2 * i + 1] * w + frame[1] * (1.0f - w);
    }
    done += n;
  }
  return left;
}

void holdRenderedFrames(uint64_t frames) {
  if (useDevice) platform::lockAudioDevice(true);
  // The render counter now counts the next song's frames.
  feed.renderedLimit = std::min(publishedFrames(feed), frames);
  // Must follow the line above: without a counter publishedFrames would return the whole limit,
  // rendered or not.
  feed.rendered = nullptr;
  if (useDevice) platform::lockAudioDevice(false);
}

uint64_t handedOutFrame() {
  if (userPaused) return heldFrame;
  return useDevice ? callbackPosition.load(std::memory_order_relaxed) : playedFrames();
}

uint64_t switchSong(const SongFeed& next) {
  if (useDevice) platform::lockAudioDevice(true);
  // The old samples are read until fadeLeft reaches 0, so they must stay alive that long.
  fadeFrom = feed;
  feed = next;
  fadeLeft = useDevice ? kSwitchFadeFrames : 0;
  // Read under the lock, so with a running device this is the frame at which the callback first
  // plays `next`.
  const uint64_t at = handedOutFrame();
  if (useDevice) platform::lockAudioDevice(false);
  return at;
}

void startAudio(const SongFeed& song, const AudioOptions& options) {
  feed = song;
  wallStartFrame = options.startFrame;
  useDevice = false;
  if (!options.mute && song.frames) {
    platform::AudioDeviceInfo info;
    std::string error;
    if (platform::openAudioDevice(audioCallback, nullptr, &info, &error)) {
      useDevice = true;
      clock.latencyFrames = info.bufferFrames;
      clock.startFrame = options.startFrame;
      callbackPosition.store(options.startFrame);
    } else {
      std::fprintf(stderr, "%s: %s; the show runs on the wall clock without sound\n", platform::programName(),
                   error.c_str());
    }
  }
  // Taken after the device is opened, so that the time this took does not count as played.
  wallStartNs = steadyNowNs();
  if (useDevice) platform::pauseAudioDevice(false);
}

void setPlaybackPaused(bool paused) {
  // A repeated resume would otherwise jump back to the old heldFrame.
  if (paused == userPaused) return;
  if (paused) {
    // Must precede the flag, since playedFrames answers heldFrame once it is set.
    heldFrame = playedFrames();
    userPaused = true;
  } else {
    userPaused = false;
    // Takes the callback back from the frames it had already handed out to the one that was heard.
    restartAt(heldFrame);
  }
  applyDevicePause();
}

bool playbackPaused() { return userPaused; }

uint64_t seekPlayback(uint64_t frame) {
  frame = std::min(frame, publishedFrames(feed));
  // While paused the new frame waits in heldFrame; the resume passes it to restartAt.
  if (userPaused)
    heldFrame = frame;
  else
    restartAt(frame);
  return frame;
}

int audioLatencyFrames() { return useDevice ? clock.latencyFrames : 0; }

float playbackSeconds() { return framesToSeconds(playedFrames()); }

void keepRenderAhead() {
  if (!useDevice) return;
  const uint64_t published = publishedFrames(feed);
  // Near the end the lead may never reach 2 s, so a finished render lifts the pause by itself.
  if (published >= feed.totalFrames) {
    if (pausedForRender) {
      pausedForRender = false;
      applyDevicePause();
    }
    return;
  }
  const uint64_t position = callbackPosition.load(std::memory_order_relaxed);
  const uint64_t lead = published > position ? published - position : 0;
  if (!pausedForRender && lead < kPauseLeadFrames) {
    pausedForRender = true;
    applyDevicePause();
    if (!pauseReported) {
      pauseReported = true;
      std::fprintf(stderr, "%s: the song renders slower than it plays here; pausing until it is ahead\n",
                   platform::programName());
    }
  } else if (pausedForRender && lead >= kResumeLeadFrames) {
    pausedForRender = false;
    applyDevicePause();
  }
}

}  // namespace player
