/*
 * Builds one RGB picture of labelled frames set out in rows and columns. The text of a beat list
 * becomes numbers, their count and the frame size decide the layout, and frames are then copied
 * into cells by index with a label beneath. The ContactGrid carries the layout and pixels between
 * these steps, so it must be made before a frame is placed.
 */
#include "app/contact_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/args.h"
#include "app/label_font.h"

namespace app {

namespace {

constexpr int kGap = 2;  // pixels between cells
constexpr int kMaxColumns = 6;
constexpr int kDot = 3;  // pixels per font dot
constexpr uint8_t kBackground = 28;
constexpr uint8_t kInk = 225;

// Clips at the picture's edge, so a long label loses pixels there instead of writing outside the
// buffer.
void setPixel(ContactGrid* grid, int x, int y, uint8_t value) {
  if (x < 0 || y < 0 || x >= grid->width || y >= grid->height) return;
  uint8_t* p = &grid->rgb[(static_cast<size_t>(y) * grid->width + x) * 3];
  p[0] = p[1] = p[2] = value;
}

void drawText(ContactGrid* grid, int x, int y, const std::string& text) {
  drawLabel(text, x, y, kDot, true, [grid](int fx, int fy, int w, int h) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) setPixel(grid, fx + i, fy + j, kInk);
  });
}

}  // namespace

// Order and duplicates are kept. "4,8.5" gives 4 and 8.5, while "4," also passes an empty last
// item to readBeat. After a false return the list holds whatever was read so far.
bool parseBeatList(const std::string& text, std::vector<float>* beats, std::string* error) {
  beats->clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    float value = 0.0f;
    if (!readBeat(item, false, &value, error)) return false;
    beats->push_back(value);
    if (static_cast<int>(beats->size()) > kContactMaxBeats) {
      *error = "more than " + std::to_string(kContactMaxBeats) + " beats";
      return false;
    }
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Adds columns while the sheet is narrower than tall. Four frames of 320 x 180, labels left aside:
// 320 < 720 moves to 2 columns, 640 < 360 fails, so 2 x 2.
ContactGrid makeContactGrid(int count, int frameWidth, int frameHeight) {
  ContactGrid grid;
  grid.frameWidth = frameWidth;
  grid.frameHeight = frameHeight;
  // Columns for a roughly square sheet: frames are wider than tall.
  int columns = 1;
  while (columns < kMaxColumns && columns < count &&
         (columns * frameWidth) < ((count + columns - 1) / columns) * (frameHeight + kContactLabelHeight))
    ++columns;
  grid.columns = columns;
  // Rounds up, so 7 frames in 3 columns take 3 rows.
  grid.rows = (count + columns - 1) / columns;
  grid.width = columns * frameWidth + (columns + 1) * kGap;
  grid.height = grid.rows * (frameHeight + kContactLabelHeight) + (grid.rows + 1) * kGap;
  grid.rgb.assign(static_cast<size_t>(grid.width) * grid.height * 3, kBackground);
  return grid;
}

// Cells count from 0 along each row: index 4 in 3 columns is column 1, row 1. The row copy is not
// clipped, so index must lie inside the grid and frame must hold frameWidth x frameHeight x 3
// bytes.
void placeFrame(ContactGrid* grid, int index, const std::vector<uint8_t>& frame, const std::string& label) {
  const int x0 = kGap + (index % grid->columns) * (grid->frameWidth + kGap);
  const int y0 = kGap + (index / grid->columns) * (grid->frameHeight + kContactLabelHeight + kGap);
  const size_t rowBytes = static_cast<size_t>(grid->frameWidth) * 3;
  for (int y = 0; y < grid->frameHeight; ++y)
    std::copy_n(&frame[y * rowBytes], rowBytes, &grid->rgb[(static_cast<size_t>(y0 + y) * grid->width + x0) * 3]);
  drawText(grid, x0 + 2, y0 + grid->frameHeight + (kContactLabelHeight - 5 * kDot) / 2, label);
}

// The three decimals guarantee a point where the stripping of zeros stops: 4.250 becomes 4.25, and
// 100.000 becomes 100, not 1.
std::string beatLabel(float beat) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", beat);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace app
