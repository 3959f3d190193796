/*
 * Draws text by walking it once, moving the pen x to the right and handing every lit dot to the
 * caller's fill callback as a square of dotSize pixels. Glyphs come from a constant table found by
 * linear search. No state outlives a call.
 */
#include "app/label_font.h"

namespace app {

namespace {

constexpr int kCellDots = 4;  // 3 dots of glyph and one of gap

// Rows top to bottom, three dots each.
struct Glyph {
  char c;
  // Character i is column i % 3 of row i / 3, so i = 7 is the middle dot of the third row.
  const char* rows;
};
constexpr Glyph kFont[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001001001"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
    {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"}, {'J', "001001001101010"},
    {'K', "101101110101101"}, {'L', "100100100100111"}, {'M', "101111111101101"}, {'N', "110101101101101"},
    {'O', "010101101101010"}, {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"}, {'V', "101101101101010"},
    {'W', "101101111111101"}, {'X', "101101010101101"}, {'Y', "101101010010010"}, {'Z', "111001010100111"},
    {'.', "000000000000010"}, {'-', "000000111000000"}, {'+', "000010111010000"}, {':', "000010000010000"},
};

const Glyph* findGlyph(char c) {
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (const Glyph& g : kFont)
    if (g.c == upper) return &g;
  return nullptr;
}

}  // namespace

void drawLabel(const std::string& text, int x, int y, int dotSize, bool narrowPeriod, const FillRect& fill) {
  for (char c : text) {
    if (c == '.' && narrowPeriod) {
      // The dot sits in row 4, the glyphs' bottom row, at the cell's left edge.
      fill(x, y + 4 * dotSize, dotSize, dotSize);
      x += 2 * dotSize;
      continue;
    }
    if (const Glyph* g = findGlyph(c))
      for (int i = 0; i < 15; ++i)
        if (g->rows[i] == '1') fill(x + (i % 3) * dotSize, y + (i / 3) * dotSize, dotSize, dotSize);
    // Advances even when no glyph was found, which keeps later characters in step.
    x += kCellDots * dotSize;
  }
}

// Includes the last cell's gap: "AB" at dotSize 2 gives 16, of which the final 2 pixels stay
// blank.
int labelWidth(const std::string& text, int dotSize) { return static_cast<int>(text.size()) * kCellDots * dotSize; }

}  // namespace app
