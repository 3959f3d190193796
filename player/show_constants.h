// Figures of the show that several layers and tools use, each set once: the
// built-in song's tempo (its score's header holds the same; a test ties the
// two) and the default picture size of the window, stills and captures.
// Header-only, so build tools can use it without the player.
#pragma once

namespace player {

inline constexpr float kSongTempo = 105.0f;  // beats per minute of the built-in song
inline constexpr int kDefaultWidth = 1280;   // pixels
inline constexpr int kDefaultHeight = 720;

}  // namespace player
