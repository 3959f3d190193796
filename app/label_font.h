// The 3x5 dot font of the command line's images (contact sheet labels, key
// plot captions): digits, capitals (lower case is drawn as capitals) and
// . - + :, each glyph in a cell 4 dots wide. Pure drawing, any thread.
#pragma once

#include <functional>
#include <string>

namespace app {

// Paints one rectangle: x, y, width, height in pixels.
using FillRect = std::function<void(int x, int y, int width, int height)>;

// Draws `text` with its top-left corner at (x, y), `dotSize` pixels per dot.
// A character without a glyph (a space) leaves its cell empty. With
// narrowPeriod a '.' is one dot in a cell 2 dots wide, as numbers read best.
void drawLabel(const std::string& text, int x, int y, int dotSize, bool narrowPeriod, const FillRect& fill);

// Width in pixels of `text` as drawLabel draws it without narrowPeriod.
int labelWidth(const std::string& text, int dotSize);

}  // namespace app
