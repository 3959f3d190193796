// The glyph table as embedded in the glyph-font text: every code is valid, no
// stroke has zero length (MinLineTo divides by the stroke's squared length),
// and every glyph draws something. Reads the text itself, so needs no GL.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "shaders/string_table.h"

namespace {

constexpr int kGlyphFontEntry = 6;
constexpr int kGlyphs = 35;
constexpr int kCodesPerGlyph = 7;

// The numbers of the array initializer that follows `declaration`, comments removed.
std::vector<double> arrayNumbers(const std::string& declaration) {
  std::string text = shaders::kStringTable[kGlyphFontEntry];
  text = std::regex_replace(text, std::regex("//[^\n]*"), "");
  const size_t start = text.find(declaration);
  EXPECT_NE(start, std::string::npos) << declaration;
  if (start == std::string::npos) return {};
  const size_t open = text.find('(', start);
  const size_t close = text.find(';', open);
  const std::string body = text.substr(open + 1, close - open - 1);
  std::vector<double> numbers;
  const std::regex number("-?[0-9]+(\\.[0-9]*)?");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), number); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stod(it->str()));
  return numbers;
}

struct Point {
  double x, y;
};

std::vector<Point> vertices() {
  std::vector<double> n = arrayNumbers("GLYPHVERTICES[12]");
  // Each point reads as three numbers: the "2" of "vec2(", then x and y.
  std::vector<Point> points;
  for (size_t i = 0; i + 2 < n.size(); i += 3) points.push_back({n[i + 1], n[i + 2]});
  return points;
}

std::vector<int> codes() {
  std::vector<double> n = arrayNumbers("GLYPHINDICES[245]");
  std::vector<int> c;
  for (double x : n) c.push_back(static_cast<int>(x));
  return c;
}

TEST(GlyphTable, HasTwelvePointsAnd35GlyphsOfSevenCodes) {
  ASSERT_EQ(vertices().size(), 12u);
  ASSERT_EQ(codes().size(), static_cast<size_t>(kGlyphs * kCodesPerGlyph));
  // Point 11 is where code 23 lifts the pen: the top-left corner.
  EXPECT_DOUBLE_EQ(vertices()[11].x, -0.5);
  EXPECT_DOUBLE_EQ(vertices()[11].y, 0.0);
}

TEST(GlyphTable, EveryCodeIsValidAndNoStrokeHasZeroLength) {
  const std::vector<Point> v = vertices();
  const std::vector<int> c = codes();
  ASSERT_EQ(v.size(), 12u);
  ASSERT_EQ(c.size(), static_cast<size_t>(kGlyphs * kCodesPerGlyph));
  for (int glyph = 0; glyph < kGlyphs; ++glyph) {
    Point pen{0.0, 0.0};  // each glyph starts at the top centre
    int strokes = 0;
    for (int k = 0; k < kCodesPerGlyph; ++k) {
      const int code = c[glyph * kCodesPerGlyph + k];
      if (code == 0) continue;
      ASSERT_TRUE(code == 23 || (code % 2 == 1 && code <= 21)) << "glyph " << glyph << " code " << code;
      const Point to = v[(code - 1) / 2];
      if (code != 23) {
        EXPECT_GT(std::hypot(to.x - pen.x, to.y - pen.y), 0.1) << "glyph " << glyph << " code " << k;
        ++strokes;
      }
      pen = to;
    }
    EXPECT_GT(strokes, 0) << "glyph " << glyph << " draws nothing";
  }
}

}  // namespace
