// The glyph table as embedded in the glyph-font text: every code is valid, no
// stroke has zero length (MinLineTo divides by the stroke's squared length),
// and every glyph draws something. Reads the text itself, so needs no GL.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "shaders/string_table.h"
#include "shaders/string_table_names.h"

namespace {

constexpr int kGlyphs = 35;
constexpr int kCodesPerGlyph = 7;

// The text with every "//" comment removed.
std::string withoutComments(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    }
    out += text[i];
  }
  return out;
}

// The numbers of the array initializer that follows `declaration`.
std::vector<double> arrayNumbers(const std::string& declaration) {
  const std::string text = withoutComments(shaders::kStringTable[shaders::kTextGlyphFont]);
  const size_t start = text.find(declaration);
  EXPECT_NE(start, std::string::npos) << declaration;
  if (start == std::string::npos) return {};
  const size_t open = text.find('(', start);
  const std::string body = text.substr(open + 1, text.find(';', open) - open - 1);
  std::vector<double> numbers;
  for (size_t i = 0; i < body.size();) {
    const bool sign = body[i] == '-' && i + 1 < body.size() && std::isdigit(static_cast<unsigned char>(body[i + 1]));
    if (!sign && !std::isdigit(static_cast<unsigned char>(body[i]))) {
      ++i;
      continue;
    }
    size_t used = 0;
    numbers.push_back(std::stod(body.substr(i), &used));
    i += used;
  }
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
