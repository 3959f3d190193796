// Final grade: identity at full luminance and saturation, column glitch in
// 50-pixel blocks below luminance 0.6, the credits' timing and placement,
// and the letterbox.
#include <cmath>
#include <map>

#include "player/show_constants.h"
#include "tests/post/post_gl.h"

namespace posttest {
namespace {

constexpr int kGrade = player::kFinalGradeProgram;

struct GradeSettings {
  float luminance = 1.0f, saturation = 1.0f, beats = 0.0f, letterBox = 0.0f, bend = 0.0f;
};

// Uniform values stay in the program object, so every case sets them all.
void setGrade(const testgl::Program& grade, const GradeSettings& s) {
  testgl::setUniform(grade, "uLuminance", {s.luminance});
  testgl::setUniform(grade, "uSaturation", {s.saturation});
  testgl::setUniform(grade, "uBeats", {s.beats});
  testgl::setUniform(grade, "uSeconds", {s.beats * 60.0f / player::kSongTempo});
  testgl::setUniform(grade, "uLetterBox", {s.letterBox});
  testgl::setUniform(grade, "uLetterBoxBend", {s.bend});
}

Image solid(int w, int h, Rgba c) {
  return makeImage(w, h, [=](int, int) { return c; });
}

TEST(FinalGrade, FlatImageIsUnchangedAtFullLuminanceAndSaturation) {
  REQUIRE_GL();
  const testgl::Program grade = linkedPost(kGrade);
  setGrade(grade, {});
  const unsigned map = upload(solid(8, 8, {0, 0, 0, 1}));
  for (const Rgba c : {Rgba{0.2f, 0.5f, 0.9f, 1}, Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}, Rgba{3.0f, 0.1f, 0.5f, 1},
                       Rgba{0.7f, 0.7f, 0.1f, 1}}) {
    const Image out = run(grade, 16, 16, {upload(solid(16, 16, c)), map});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) expectNear(out.at(x, y), c, 1e-5f * (1.0f + c[0]), at(x, y), 3);
  }
}

// A grey ramp whose level encodes the column, so the output's green (which
// the chromatic shift leaves alone) tells which column was fetched.
TEST(FinalGrade, ColumnsShiftInBlocksOfFiftyBelowLuminanceSixTenths) {
  REQUIRE_GL();
  const testgl::Program grade = linkedPost(kGrade);
  const int w = 400;
  const Image ramp = makeImage(w, 2, [](int x, int) {
    const float v = (x + 1) / 512.0f;
    return Rgba{v, v, v, 1};
  });
  const unsigned map = upload(solid(8, 8, {0, 0, 0, 0}));
  for (float luminance : {1.0f, 0.6f, 0.3f, 0.05f}) {
    GradeSettings s;
    s.luminance = luminance;
    setGrade(grade, s);
    const Image out = run(grade, w, 2, {upload(ramp), map});
    std::map<int, int> blockShift;  // block -> shift of its first unclamped column
    int shiftedBlocks = 0;
    for (int x = 0; x < w; ++x) {
      const int source = static_cast<int>(std::lround(out.at(x, 1)[1] / luminance * 512.0f)) - 1;
      const int shift = source - x;
      const std::string where = "luminance " + std::to_string(luminance) + " column " + std::to_string(x);
      if (luminance >= 0.6f) {
        EXPECT_EQ(shift, 0) << where;
        continue;
      }
      EXPECT_LE(std::abs(shift), 24) << where;
      if (source == 0 || source == w - 1) continue;  // clamped at the image edge
      const auto [it, first] = blockShift.emplace(x / 50, shift);
      if (first && shift != 0) ++shiftedBlocks;
      EXPECT_EQ(shift, it->second) << where;
    }
    if (luminance < 0.6f) {
      EXPECT_GE(shiftedBlocks, 3) << "luminance " << luminance;
    }
  }
}

struct CreditCase {
  float beats;
  float upper, lower;  // expected credit factor above and below 35 % of the width
};

TEST(FinalGrade, CreditsFadeInFromBeat424AndTheLowerPartFourBeatsLater) {
  REQUIRE_GL();
  const testgl::Program grade = linkedPost(kGrade);
  const unsigned black = upload(solid(64, 64, {0, 0, 0, 1}));
  const unsigned fullMap = upload(solid(8, 8, {0, 0, 0, 1}));
  const CreditCase cases[] = {
      {0, 0, 0},   {415.9f, 0, 0}, {416, 0, 0}, {424, 0, 0},    {426, 0.5f, 0},
      {428, 1, 0}, {430, 1, 0.5f}, {432, 1, 1}, {439.9f, 1, 1},
  };
  for (const CreditCase& c : cases) {
    GradeSettings s;
    s.beats = c.beats;
    setGrade(grade, s);
    const Image out = run(grade, 64, 64, {black, fullMap});
    // Row 50 is above 0.35 x 64 = 22.4, row 5 below.
    EXPECT_NEAR(out.at(20, 50)[0], c.upper, 1e-4f) << "beat " << c.beats << " upper";
    EXPECT_NEAR(out.at(20, 5)[0], c.lower, 1e-4f) << "beat " << c.beats << " lower";
  }
}

// Once settled, the credits are the map sheet's alpha at the pixel divided
// by the target width on both axes.
TEST(FinalGrade, CreditsShowTheMapAlphaAtPixelOverWidth) {
  REQUIRE_GL();
  const testgl::Program grade = linkedPost(kGrade);
  GradeSettings s;
  s.beats = 435.0f;
  setGrade(grade, s);
  const Image map = makeImage(64, 64, [](int x, int y) { return Rgba{0, 0, 0, x < 32 && y < 16 ? 1.0f : 0.0f}; });
  const Image out = run(grade, 128, 64, {upload(solid(128, 64, {0, 0, 0, 1})), upload(map)});
  EXPECT_NEAR(out.at(10, 10)[1], 1.0f, 1e-4f);   // uv (0.08, 0.08)
  EXPECT_NEAR(out.at(10, 24)[1], 1.0f, 1e-4f);   // uv (0.08, 0.19)
  EXPECT_NEAR(out.at(100, 10)[1], 0.0f, 1e-4f);  // u 0.78
  EXPECT_NEAR(out.at(10, 50)[1], 0.0f, 1e-4f);   // v 0.39
}

struct LetterBoxCase {
  float letterBox, bend;
  int x, y;
  float expected;
};

TEST(FinalGrade, LetterBox) {
  REQUIRE_GL();
  const testgl::Program grade = linkedPost(kGrade);
  const unsigned white = upload(solid(32, 32, {1, 1, 1, 1}));
  const unsigned map = upload(solid(8, 8, {0, 0, 0, 0}));
  setGrade(grade, {});
  const Image open = run(grade, 32, 32, {white, map});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_NEAR(open.at(x, y)[0], 1.0f, 1e-5f) << "no letterbox " << at(x, y);

  const LetterBoxCase cases[] = {
      {0.5f, 0, 16, 1, 0}, {0.5f, 0, 16, 30, 0}, {0.5f, 0, 16, 16, 1},
      {0.5f, 0, 0, 16, 1}, {0.5f, 1, 0, 12, 0},  {0.5f, 1, 16, 12, 1},
  };
  for (const LetterBoxCase& c : cases) {
    GradeSettings s;
    s.letterBox = c.letterBox;
    s.bend = c.bend;
    setGrade(grade, s);
    const Image out = run(grade, 32, 32, {white, map});
    EXPECT_NEAR(out.at(c.x, c.y)[0], c.expected, 1e-5f)
        << "letterbox " << c.letterBox << " bend " << c.bend << " " << at(c.x, c.y);
  }
}

}  // namespace
}  // namespace posttest
