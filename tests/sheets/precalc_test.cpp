// The texture passes of section 0's precalculation run under headless GL, run
// once for the process (without the scene passes, whose shader compilation
// would dominate): every precalculated texture is finite and not constant,
// alpha varies where the sheet table says it carries data, and the tiling
// sheets tile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness/gl_harness.h"
#include "player/project_tables.h"
#include "player/sheet_precalc.h"

namespace {

struct Range {
  float low[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
  float high[4] = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
  size_t nonFinite = 0;
};

Range rangeOf(const std::vector<float>& rgba) {
  Range r;
  for (size_t i = 0; i < rgba.size(); ++i) {
    const float v = rgba[i];
    if (!std::isfinite(v)) {
      ++r.nonFinite;
      continue;
    }
    r.low[i % 4] = std::min(r.low[i % 4], v);
    r.high[i % 4] = std::max(r.high[i % 4], v);
  }
  return r;
}

// Mean step across the wrap seam in x and in y, and the mean step between
// neighbours inside the image, for one channel.
struct Steps {
  double seam = 0.0;
  double inside = 0.0;
};

Steps stepsOf(const std::vector<float>& rgba, int width, int height, int channel) {
  auto at = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * width + x) * 4 + channel]; };
  Steps s;
  size_t insideCount = 0;
  for (int y = 0; y < height; ++y) {
    s.seam += std::abs(at(width - 1, y) - at(0, y));
    for (int x = 0; x + 1 < width; x += 7, ++insideCount) s.inside += std::abs(at(x + 1, y) - at(x, y));
  }
  for (int x = 0; x < width; ++x) {
    s.seam += std::abs(at(x, height - 1) - at(x, 0));
    for (int y = 0; y + 1 < height; y += 7, ++insideCount) s.inside += std::abs(at(x, y + 1) - at(x, y));
  }
  s.seam /= width + height;
  s.inside /= static_cast<double>(insideCount);
  return s;
}

class PrecalcSheets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string reason;
    if (!testgl::ensureContext(&reason)) return;
    state_ = &player::playerState();
    std::string error;
    if (!player::prepareSheetPasses(*state_, &linked_, &error)) ADD_FAILURE() << error;
    player::runSheetPasses(*state_, nullptr);
  }
  void SetUp() override {
    if (!state_) GTEST_SKIP() << "no GL context";
  }
  std::vector<float> read(int texture, int* width, int* height) {
    return player::readTexture(*state_, texture, width, height);
  }
  static player::PlayerState* state_;
  static bool linked_;
};

player::PlayerState* PrecalcSheets::state_ = nullptr;
bool PrecalcSheets::linked_ = false;

TEST_F(PrecalcSheets, EveryTextureProgramLinks) { EXPECT_TRUE(linked_); }

TEST_F(PrecalcSheets, EveryTextureIsFiniteAndNotConstant) {
  for (const player::SheetTexture& sheet : player::kSheetTextures) {
    int w = 0, h = 0;
    const Range r = rangeOf(read(sheet.texture, &w, &h));
    EXPECT_EQ(r.nonFinite, 0u) << sheet.name;
    float colourSpread = 0.0f;
    for (int c = 0; c < 3; ++c) colourSpread = std::max(colourSpread, r.high[c] - r.low[c]);
    EXPECT_GT(colourSpread, 0.01f) << sheet.name;
    if (sheet.alphaHasData) {
      EXPECT_GT(r.high[3] - r.low[3], 0.01f) << sheet.name;
    }
  }
}

// A sheet's texture number by its name in kSheetTextures.
int sheetTexture(const char* name) {
  for (const player::SheetTexture& s : player::kSheetTextures)
    if (std::string(name) == s.name) return s.texture;
  ADD_FAILURE() << "no sheet " << name;
  return 0;
}

TEST_F(PrecalcSheets, TilingChannelsMatchAcrossOppositeEdges) {
  const int noise = player::kNoiseSheetTexture, contours = sheetTexture("cyan_contours");
  struct Case {
    const char* name;
    int texture;
    int channel;
    bool tiles;
  } cases[] = {
      {"noise sheet red", noise, 0, true},
      {"noise sheet green", noise, 1, true},
      {"noise sheet alpha", noise, 3, true},
      {"cyan contours colour", contours, 0, true},
      {"cyan contours alpha", contours, 3, true},
      // Control: the blue channel is drawn in pixels and must show its seam.
      {"noise sheet blue", noise, 2, false},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    const std::vector<float> rgba = read(c.texture, &w, &h);
    const Steps s = stepsOf(rgba, w, h, c.channel);
    EXPECT_EQ(s.seam <= 1.5 * s.inside + 1e-4, c.tiles) << c.name << ": seam " << s.seam << ", inside " << s.inside;
  }
}

}  // namespace
