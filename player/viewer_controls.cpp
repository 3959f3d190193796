/*
 * Turns the viewer's key presses into pauses and seeks on the playback clock, and keeps the window
 * title in step. handleViewerKeys() does the work once per frame: viewerSeekBeat() picks the
 * target beat, viewerTitle() forms the basic text, and the two stored notes are added to it.
 */
#include "player/viewer_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "player/audio_clock.h"
#include "player/audio_output.h"
#include "player/product_name.h"
#include "player/project_tables.h"
#include "player/timeline.h"

namespace player {
namespace {

constexpr int64_t kSeekTitleNs = 2000000000;  // the title shows the position this long after a seek

// Starts one full period in the past, so that no seek is shown even if the clock begins at 0.
int64_t lastSeekNs = -kSeekTitleNs;
std::string shownTitle = kProductName;  // the title the window is opened with
std::string titleNote;
std::string liveNote;

}  // namespace

bool viewerSeekBeat(platform::ViewerKey key, float beat, float* target) {
  using platform::ViewerKey;
  const float end = kSectionBeats[kSectionCount - 1][1];
  const int section = findSection(beat);
  switch (key) {
    case ViewerKey::PlayPause:
      return false;
    case ViewerKey::Back:
      *target = std::max(0.0f, beat - kSeekBeats);
      return true;
    case ViewerKey::Forward:
      *target = beat + kSeekBeats;
      // The end itself is refused, as no section holds it. With an end at beat 100, Forward from
      // 97 gives 101 and returns false, though *target has been written.
      return *target < end;
    // Goes to the start of the section before, not of the current one. Section 0 and a position
    // past the end (-1) both lead to beat 0.
    case ViewerKey::SectionBack:
      *target = section > 0 ? kSectionBeats[section - 1][0] : 0.0f;
      return true;
    case ViewerKey::SectionForward:
      if (section < 0 || section + 1 >= kSectionCount) return false;
      *target = kSectionBeats[section + 1][0];
      return true;
    case ViewerKey::Home:
      *target = 0.0f;
      return true;
  }
  return false;
}

std::string viewerTitle(float beat, bool paused, bool seeking) {
  if (!paused && !seeking) return kProductName;
  char text[96];
  std::snprintf(text, sizeof text, "%s | beat %.2f | section %d%s", kProductName, beat, findSection(beat),
                paused ? " | paused" : "");
  return text;
}

void setTitleNote(const std::string& note) { titleNote = note; }

void setLiveNote(const std::string& note) { liveNote = note; }

void handleViewerKeys(float tempo) {
  platform::ViewerKey keys[16];
  const int count = platform::takeViewerKeys(keys, 16);
  // At 120 beats per minute a beat is half of kSampleRate, so a seek to beat 4 lands on frame 2 *
  // kSampleRate.
  const double framesPerBeat = 60.0 / tempo * kSampleRate;
  const float beatsPerSecond = tempo / 60.0f;  // as the frame loop forms the beat
  for (int i = 0; i < count; ++i) {
    if (keys[i] == platform::ViewerKey::PlayPause) {
      setPlaybackPaused(!playbackPaused());
      continue;
    }
    float target = 0.0f;
    // Read again for each key, so that a key is judged by the position the clock reports after the
    // keys before it.
    const float beat = beatsPerSecond * playbackSeconds();
    if (!viewerSeekBeat(keys[i], beat, &target)) continue;
    seekPlayback(static_cast<uint64_t>(std::llround(target * framesPerBeat)));
    lastSeekNs = steadyNowNs();
  }
  const bool seeking = steadyNowNs() - lastSeekNs < kSeekTitleNs;
  std::string title = viewerTitle(beatsPerSecond * playbackSeconds(), playbackPaused(), seeking);
  // The note goes in before the first separator, giving name, note, beat. A plain name has no
  // separator: find() returns npos, and min() turns that into the end of the text.
  if (!titleNote.empty()) title.insert(std::min(title.find(" | "), title.size()), " | " + titleNote);
  if (!liveNote.empty()) title += " | " + liveNote;
  // The window is touched only when the text differs from the last one set.
  if (title != shownTitle) {
    shownTitle = title;
    platform::setWindowTitle(title);
  }
}

}  // namespace player
