// The viewer's keys in a window: Space pauses and resumes sound and picture
// together, Left/Right seek by 4 beats, Down/Up to the previous/next
// section's start, Home to beat 0. While paused, and for two seconds after a
// seek, the window title shows the beat and the section. Main thread only.
#pragma once

#include <string>

#include "platform/display.h"

namespace player {

inline constexpr float kSeekBeats = 4.0f;

// The beat a seek key moves to from `beat`; false when the key does not seek
// (Space) or would leave the timeline (past its end).
bool viewerSeekBeat(platform::ViewerKey key, float beat, float* target);

// "Nightloom | beat 12.25 | section 0 | paused"; the plain name when there is
// nothing to show.
std::string viewerTitle(float beat, bool paused, bool seeking);

// A note shown in the title after the name (e.g. the render scale and frame
// rate); empty for none.
void setTitleNote(const std::string& note);

// A note the title shows last (live edits: a shader error, a song
// rendering); empty for none.
void setLiveNote(const std::string& note);

// Once per frame, before the clock is read: applies the keys pressed since
// the last frame and keeps the title current. `tempo` in beats per minute.
void handleViewerKeys(float tempo);

}  // namespace player
