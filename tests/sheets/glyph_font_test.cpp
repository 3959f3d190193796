// The glyph font drawn per pixel: MinLineTo's distance to one stroke, the
// shape of every glyph (one connected shape, its holes, inside its cell), a
// string of all 35 glyphs, and where X, Z and GLYF_IN put the glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gl_api.h"
#include "tests/sheets/sheet_probe.h"

namespace {

using namespace sheets_test;

const std::vector<int> kFontTexts = {0, 1, 2, 6};

// Window in glyph units: origin xy and size zw mapped onto the target.
const char* kStrokeMain = R"(
uniform vec4 uStroke;  // pen xy, code z, thickness w
uniform vec4 uWindow;
void main()
{
    vec2 p = uWindow.xy + gl_FragCoord.xy / uResolution * uWindow.zw;
    uLineThickness = uStroke.w;
    vec3 acc = vec3(-uStroke.xy, 9999.0);
    MinLineTo(acc, p, int(uStroke.z));
    outColor0 = vec4(acc, 0.0);
}
)";

struct Vec {
  double x, y;
};

double segmentDistance(Vec p, Vec a, Vec b) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * ex, p.y - a.y - t * ey);
}

struct StrokeCase {
  const char* name;
  Vec pen;
  int code;  // target point (code - 1) / 2
  Vec to;
  float thickness;
};

TEST(GlyphFont, MinLineToIsTheDistanceToTheStrokeLessItsThickness) {
  const StrokeCase cases[] = {
      {"diagonal top centre to bottom left", {0, 0}, 17, {-0.5, -1}, 0.07f},
      {"top bar left to right", {-0.5, 0}, 5, {0.5, 0}, 0.07f},
      {"right side down", {0.5, 0}, 21, {0.5, -1}, 0.12f},
      {"short waist stroke leftwards", {0.5, -0.65}, 9, {-0.32, -0.65}, 0.02f},
  };
  const testgl::Program program = probeProgram(kFontTexts, kStrokeMain);
  ASSERT_TRUE(program.linked);
  const int size = 32;
  const Vec origin{-1.0, -1.5};
  const double span = 2.0;
  const testgl::Target target = testgl::makeTarget(size, size);
  for (const StrokeCase& c : cases) {
    testgl::setUniform(program, "uStroke", {float(c.pen.x), float(c.pen.y), float(c.code), c.thickness});
    testgl::setUniform(program, "uWindow", {float(origin.x), float(origin.y), float(span), float(span)});
    testgl::draw(program, target);
    const std::vector<float> image = testgl::readTarget(target);
    double worst = 0.0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Vec p{origin.x + (x + 0.5) / size * span, origin.y + (y + 0.5) / size * span};
        const float* got = testgl::pixel(image, target, x, y);
        worst = std::max(worst, std::abs(got[2] - (segmentDistance(p, c.pen, c.to) - c.thickness)));
        // The pen moves to the stroke's end: the offset is minus that point.
        ASSERT_NEAR(got[0], -c.to.x, 1e-6) << c.name;
        ASSERT_NEAR(got[1], -c.to.y, 1e-6) << c.name;
      }
    EXPECT_LT(worst, 1e-4) << c.name;
  }
}

// One sample of a single stroke, for exact points on and beyond it.
float strokeAt(const testgl::Program& program, Vec pen, int code, Vec p, float thickness) {
  const testgl::Target target = testgl::makeTarget(1, 1);
  testgl::setUniform(program, "uStroke", {float(pen.x), float(pen.y), float(code), thickness});
  // A 1x1 target samples the window at its centre: put p there.
  testgl::setUniform(program, "uWindow", {float(p.x - 0.5), float(p.y - 0.5), 1.0f, 1.0f});
  testgl::draw(program, target);
  return testgl::readTarget(target)[2];
}

TEST(GlyphFont, MinLineToOnTheStrokeAndPastItsEnds) {
  const testgl::Program program = probeProgram(kFontTexts, kStrokeMain);
  ASSERT_TRUE(program.linked);
  const Vec left{-0.5, -0.65};  // code 15 draws the waist to its right end (0.5, -0.65)
  EXPECT_NEAR(strokeAt(program, left, 15, {0.1, -0.65}, 0.07f), -0.07f, 1e-6);
  EXPECT_NEAR(strokeAt(program, left, 15, {0.1, -0.45}, 0.07f), 0.2f - 0.07f, 1e-5);   // beside it
  EXPECT_NEAR(strokeAt(program, left, 15, {0.8, -0.65}, 0.07f), 0.3f - 0.07f, 1e-5);   // past the end
  EXPECT_NEAR(strokeAt(program, left, 15, {-0.9, -0.65}, 0.07f), 0.4f - 0.07f, 1e-5);  // before the start
  EXPECT_NEAR(strokeAt(program, left, 15, {0.8, -0.25}, 0.07f), 0.5f - 0.07f, 1e-5);   // off the end corner
}

TEST(GlyphFont, ZeroCodeDrawsNothingAndCode23OnlyLiftsThePen) {
  const testgl::Program program = probeProgram(kFontTexts, kStrokeMain);
  ASSERT_TRUE(program.linked);
  const testgl::Target target = testgl::makeTarget(1, 1);
  struct Case {
    int code;
    float offsetX, offsetY;  // minus the pen position afterwards
  } cases[] = {{0, -0.3f, 0.2f}, {23, 0.5f, 0.0f}};
  for (const Case& c : cases) {
    testgl::setUniform(program, "uStroke", {0.3f, -0.2f, float(c.code), 0.07f});
    testgl::setUniform(program, "uWindow", {-0.5f, -0.5f, 1.0f, 1.0f});
    testgl::draw(program, target);
    const std::vector<float> out = testgl::readTarget(target);
    EXPECT_EQ(out[2], 9999.0f) << "code " << c.code;
    EXPECT_FLOAT_EQ(out[0], c.offsetX) << "code " << c.code;
    EXPECT_FLOAT_EQ(out[1], c.offsetY) << "code " << c.code;
  }
}

const char* kGlyphMain = R"(
uniform float uGlyph;
uniform vec4 uWindow;
float Probe(vec2 p)
{
    uLineThickness = 0.07;
    GLYF_IN(0.0, 0.0, 1.0)
    W(int(uGlyph))
    GLYF_OUT
}
void main()
{
    outColor0 = vec4(Probe(uWindow.xy + gl_FragCoord.xy / uResolution * uWindow.zw));
}
)";

// Enclosed counters of each glyph as designed: A..Z, then the digits 1..9.
constexpr int kHoles[35] = {1, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 1};

TEST(GlyphFont, EveryGlyphIsOneShapeWithItsHolesInsideItsCell) {
  const testgl::Program program = probeProgram(kFontTexts, kGlyphMain);
  ASSERT_TRUE(program.linked);
  const int size = 64;
  const float x0 = -0.8f, y0 = -1.3f, span = 1.6f;
  const double pixel = span / size;
  const testgl::Target target = testgl::makeTarget(size, size);
  for (int glyph = 0; glyph < 35; ++glyph) {
    testgl::setUniform(program, "uGlyph", {float(glyph)});
    testgl::setUniform(program, "uWindow", {x0, y0, span, span});
    testgl::draw(program, target);
    const Mask ink = insideMask(testgl::readTarget(target), size, size);
    EXPECT_EQ(countShapes(ink), 1) << "glyph " << glyph;
    EXPECT_EQ(countHoles(ink), kHoles[glyph]) << "glyph " << glyph;
    // The cell is x -0.5..0.5, y -1..0, widened by the stroke half-width.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (!ink.at(x, y)) continue;
        const double px = x0 + (x + 0.5) * pixel, py = y0 + (y + 0.5) * pixel;
        ASSERT_LE(std::abs(px), 0.57 + pixel) << "glyph " << glyph;
        ASSERT_LE(py, 0.07 + pixel) << "glyph " << glyph;
        ASSERT_GE(py, -1.07 - pixel) << "glyph " << glyph;
      }
  }
}

// Glyph names for messages: A..Z, then the digits 1..9 (0 is the letter O).
std::string glyphName(int glyph) { return std::string(1, glyph < 26 ? char('A' + glyph) : char('1' + glyph - 26)); }

// Every glyph drawn 10 pixels high (4 x 4 samples per pixel, the cell widened
// by a tenth on each side) must differ from every other glyph in at least 6%
// of the cell's coverage. Two glyphs that differ only at one corner (an S and a
// 5 told apart by one chamfer, an H and a 4 by one short stroke) measure about
// 4%; letters a reader never confuses, such as C and E, about 7%.
TEST(GlyphFont, EveryPairOfGlyphsDiffersClearlyAtASmallSize) {
  const testgl::Program program = probeProgram(kFontTexts, kGlyphMain);
  ASSERT_TRUE(program.linked);
  constexpr int kPixels = 10, kSamples = 4, kSize = kPixels * kSamples;
  const testgl::Target target = testgl::makeTarget(kSize, kSize);
  std::vector<std::vector<double>> coverage(35, std::vector<double>(kPixels * kPixels, 0.0));
  for (int glyph = 0; glyph < 35; ++glyph) {
    testgl::setUniform(program, "uGlyph", {float(glyph)});
    testgl::setUniform(program, "uWindow", {-0.6f, -1.1f, 1.2f, 1.2f});
    testgl::draw(program, target);
    const Mask ink = insideMask(testgl::readTarget(target), kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (ink.at(x, y)) coverage[glyph][(y / kSamples) * kPixels + x / kSamples] += 1.0 / (kSamples * kSamples);
  }
  for (int a = 0; a < 35; ++a)
    for (int b = a + 1; b < 35; ++b) {
      double differing = 0.0;
      for (int i = 0; i < kPixels * kPixels; ++i) differing += std::abs(coverage[a][i] - coverage[b][i]);
      EXPECT_GE(differing / (kPixels * kPixels), 0.06) << glyphName(a) << " and " << glyphName(b) << " look alike";
    }
}

TEST(GlyphFont, AStringOfAllGlyphsHas35SeparateShapes) {
  const testgl::Program program = probeProgram(kFontTexts, R"(
float AllGlyphs(vec2 p)
{
    uLineThickness = 0.07;
    GLYF_IN(0.0, 0.0, 1.0)
    for (int g = 0; g < 35; ++g) { W(g) }
    GLYF_OUT
}
void main()
{
    vec2 p = vec2(-1.0, -1.3) + gl_FragCoord.xy / uResolution * vec2(50.0, 1.6);
    outColor0 = vec4(AllGlyphs(p));
}
)");
  ASSERT_TRUE(program.linked);
  const testgl::Target target = testgl::makeTarget(1000, 32);
  testgl::draw(program, target);
  EXPECT_EQ(countShapes(insideMask(testgl::readTarget(target), target.width, target.height)), 35);
}

// Glyph I (8) is a stem at x = 0 from y = 0 to -1 with bars at both ends.
const char* kLayoutMain = R"(
uniform vec2 uPoint;
float Layout(vec2 p)
{
    uLineThickness = 0.07;
    GLYF_IN(0.2, 0.9, 0.1)
    W(8) X W(8) Z Z W(8)
    GLYF_OUT
}
void main()
{
    outColor0 = vec4(Layout(uPoint));
}
)";

TEST(GlyphFont, SpacesLineFeedsAndScalePlaceTheGlyphs) {
  const testgl::Program program = probeProgram(kFontTexts, kLayoutMain);
  ASSERT_TRUE(program.linked);
  const testgl::Target target = testgl::makeTarget(1, 1);
  auto at = [&](float x, float y) {
    testgl::setUniform(program, "uPoint", {x, y});
    testgl::draw(program, target);
    return testgl::readTarget(target)[0];
  };
  const float onStroke = -0.07f * 0.1f;  // distances come back in sheet units
  const float advance = 1.4f * 0.1f, lineFeed = 1.6f * 0.1f;
  struct Case {
    const char* name;
    float x, y, expected;
  } cases[] = {
      {"first glyph's stem", 0.2f, 0.85f, onStroke},
      {"after a space, two advances on", 0.2f + 2 * advance, 0.85f, onStroke},
      {"two line feeds down, back at the line start", 0.2f, 0.85f - 2 * lineFeed, onStroke},
  };
  for (const Case& c : cases) EXPECT_NEAR(at(c.x, c.y), c.expected, 1e-5) << c.name;
  // Nothing stands where the space is, nor on the empty line.
  EXPECT_GT(at(0.2f + advance, 0.85f), 0.05f);
  EXPECT_GT(at(0.2f, 0.85f - lineFeed), 0.02f);
}

}  // namespace
