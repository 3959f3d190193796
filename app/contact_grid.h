// The contact sheet's pure parts: the beat list of --contact and the grid
// image that frames are pasted into, each with its beat written below it.
// No GL here, so the layout is testable on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

inline constexpr int kContactMaxBeats = 64;
inline constexpr int kContactFrameWidth = 640;  // default size of each frame, pixels
inline constexpr int kContactFrameHeight = 360;
inline constexpr int kContactLabelHeight = 18;  // pixels of the label strip under each frame

// "B,B,...": 1..kContactMaxBeats beats, each read by readBeat. On a fault
// returns false with the reason in *error (the flag is named by the caller).
bool parseBeatList(const std::string& text, std::vector<float>* beats, std::string* error);

struct ContactGrid {
  int frameWidth = 0, frameHeight = 0;
  int columns = 0, rows = 0;
  int width = 0, height = 0;  // whole image, pixels
  std::vector<uint8_t> rgb;   // top row first
};

// An empty grid for `count` frames: as square as the frames allow, at most
// 6 columns, 2-pixel gaps of dark grey between cells.
ContactGrid makeContactGrid(int count, int frameWidth, int frameHeight);

// Pastes one frame (RGB, top row first, frameWidth x frameHeight) into cell
// `index` and writes `label` under it.
void placeFrame(ContactGrid* grid, int index, const std::vector<uint8_t>& frame, const std::string& label);

// The beat as the label shows it: up to three decimals, no trailing zeros.
std::string beatLabel(float beat);

}  // namespace app
