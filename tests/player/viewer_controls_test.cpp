// Viewer keys without a window: where each seek key goes from a beat, and the
// playback it drives on the wall clock (muted): a pause holds the position,
// seeks never pass the frames rendered so far, and the clock may go back
// once after a seek.
#include "player/viewer_controls.h"

#include <gtest/gtest.h>

#include <thread>

#include "player/audio_clock.h"
#include "player/audio_output.h"

namespace {

using platform::ViewerKey;

TEST(ViewerKeys, SeekTargets) {
  const struct {
    ViewerKey key;
    float beat;
    bool seeks;
    float target;
  } cases[] = {
      {ViewerKey::PlayPause, 10.0f, false, 0.0f},
      {ViewerKey::Back, 10.5f, true, 6.5f},
      {ViewerKey::Back, 2.5f, true, 0.0f},  // not before the start
      {ViewerKey::Forward, 10.5f, true, 14.5f},
      {ViewerKey::Forward, 437.0f, false, 0.0f},  // would end the show
      {ViewerKey::SectionForward, 31.9f, true, 32.0f},
      {ViewerKey::SectionForward, 32.0f, true, 48.0f},   // a section's start beat is in that section
      {ViewerKey::SectionForward, 439.0f, false, 0.0f},  // no section after the last
      {ViewerKey::SectionBack, 50.0f, true, 32.0f},
      {ViewerKey::SectionBack, 40.0f, true, 0.0f},
      {ViewerKey::SectionBack, 10.0f, true, 0.0f},
      {ViewerKey::Home, 300.0f, true, 0.0f},
  };
  for (const auto& c : cases) {
    float target = -1.0f;
    EXPECT_EQ(player::viewerSeekBeat(c.key, c.beat, &target), c.seeks) << static_cast<int>(c.key) << " from " << c.beat;
    if (c.seeks) {
      EXPECT_EQ(target, c.target) << static_cast<int>(c.key) << " from " << c.beat;
    }
  }
}

int64_t renderedSoFar() { return 100000; }

TEST(ViewerKeys, PauseHoldsAndSeeksStayWithinTheRenderedFrames) {
  static const float song[2] = {};
  player::SongFeed feed;
  feed.frames = song;
  feed.totalFrames = 1000000;
  feed.rendered = renderedSoFar;
  player::AudioOptions options;
  options.startFrame = 50000;
  options.mute = true;
  player::startAudio(feed, options);

  player::setPlaybackPaused(true);
  const float held = player::playbackSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(player::playbackSeconds(), held);
  // While paused a seek moves the held position, to at most the rendered frames.
  EXPECT_EQ(player::seekPlayback(400000), 100000u);
  EXPECT_EQ(player::playbackSeconds(), player::framesToSeconds(100000));
  EXPECT_EQ(player::seekPlayback(44100), 44100u);
  player::setPlaybackPaused(false);
  const float resumed = player::playbackSeconds();
  EXPECT_GE(resumed, 1.0f);
  EXPECT_LT(resumed, 1.5f);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GT(player::playbackSeconds(), resumed);
  EXPECT_EQ(player::seekPlayback(0), 0u);
  EXPECT_LT(player::playbackSeconds(), 0.5f);
}

TEST(ViewerKeys, TitleShowsBeatAndSectionOnlyWhenPausedOrSeeking) {
  EXPECT_EQ(player::viewerTitle(40.0f, false, false), "Nightloom");
  EXPECT_EQ(player::viewerTitle(40.0f, true, false), "Nightloom | beat 40.00 | section 1 | paused");
  EXPECT_EQ(player::viewerTitle(47.996f, false, true), "Nightloom | beat 48.00 | section 1");
}

TEST(MusicClockRestart, GoesBackOnceThenMovesOnFromTheNewFrame) {
  player::AudioClock clock;
  clock.latencyFrames = 1024;
  player::clockCallback(clock, 1024, 0);
  player::clockCallback(clock, 1024, 1000000);
  for (int i = 0; i < 100; ++i) player::clockCallback(clock, 1024, 2000000 + i);
  const uint64_t before = player::clockPlayedFrames(clock, 3000000);
  player::clockRestart(clock, 5000);
  EXPECT_LT(5000u, before);
  EXPECT_EQ(player::clockPlayedFrames(clock, 3000000), 5000u);
  player::clockCallback(clock, 1024, 4000000);
  player::clockCallback(clock, 1024, 5000000);
  player::clockCallback(clock, 1024, 6000000);
  EXPECT_EQ(player::clockPlayedFrames(clock, 6000000), 5000u + 1024u);
}

}  // namespace
