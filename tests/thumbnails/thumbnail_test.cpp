// Golden thumbnails of whole frames: for two beats in each scene the frame is
// drawn through the player after the real start-up (320x180), box-averaged
// 5x5 down to 64x36 and compared with the PNG of the same name in this
// folder. A wrong camera, pass or material changes the thumbnail long before
// it changes a mean. After an intended change to a picture, regenerate with
//   DEMO_UPDATE_GOLDEN=1 ctest --test-dir build -R thumbnail_test
// which rewrites tests/thumbnails/*.png in the source tree.
//
// Tolerance: the frames are bit-identical run to run, and stay so with the
// driver's rasterizer threads or vector width changed (LP_NUM_THREADS=1 or 2,
// LP_NATIVE_VECTOR_WIDTH=128); the slack is for another driver build rounding
// a ray march differently, which moves a few edge pixels. The averaging turns
// one flipped full-size pixel into a step of at most 10 in its thumbnail
// pixel, so a thumbnail pixel counts as off only past 24 (three or more
// flipped pixels in its block). A frame matches when every channel's mean absolute difference is
// at most 2.0 and at most 2% of the thumbnail pixels are off. The second test
// keeps that tolerance honest: the two beats of a scene must not match each
// other's goldens. (Drawn a quarter of a beat late, every shot fails; with the
// bloom left out, every shot fails.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "harness/frame_checks.h"
#include "harness/gl_harness.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"

namespace {

constexpr int kScale = 5;  // 320x180 frames down to 64x36 thumbnails
constexpr double kMaxMeanDifference = 2.0;
constexpr int kOffBy = 24;
constexpr double kMaxShareOff = 0.02;

struct Shot {
  const char* name;  // golden file tests/thumbnails/<name>.png
  float beat;
};

// Two beats per scene (from its frame test's beats), a scene's pair side by
// side.
constexpr Shot kShots[] = {
    {"desert_wall_10", 10.0f},    {"desert_wall_102", 102.0f},  {"morph_hall_131", 131.0f},
    {"morph_hall_176", 176.0f},   {"goo_sea_200", 200.0f},      {"goo_sea_264_5", 264.5f},
    {"map_screen_279_6", 279.6f}, {"map_screen_283_3", 283.3f}, {"core_sphere_343", 343.0f},
    {"core_sphere_380", 380.0f},
};

struct Thumbnail {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first, as in a PNG
};

// Box average of a window picture (bottom row first) by kScale, flipped to
// top row first.
Thumbnail thumbnailOf(const std::vector<uint8_t>& frame, int width, int height) {
  Thumbnail t;
  t.width = width / kScale;
  t.height = height / kScale;
  t.rgb.resize(static_cast<size_t>(t.width) * t.height * 3);
  for (int ty = 0; ty < t.height; ++ty)
    for (int tx = 0; tx < t.width; ++tx)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kScale; ++dy)
          for (int dx = 0; dx < kScale; ++dx)
            sum += frame[(static_cast<size_t>(ty * kScale + dy) * width + tx * kScale + dx) * 3 + c];
        const size_t row = static_cast<size_t>(t.height - 1 - ty);
        t.rgb[(row * t.width + tx) * 3 + c] = static_cast<uint8_t>((sum + kScale * kScale / 2) / (kScale * kScale));
      }
  return t;
}

std::string goldenPath(const Shot& shot) {
  return std::string(DEMO_SOURCE_DIR "/tests/thumbnails/") + shot.name + ".png";
}

bool loadGolden(const Shot& shot, Thumbnail* golden, std::string* error) {
  return platform::readPngRgb(goldenPath(shot), &golden->width, &golden->height, &golden->rgb, error);
}

// Empty when `actual` matches `golden` within the tolerance, else what is off.
std::string mismatch(const Thumbnail& actual, const Thumbnail& golden) {
  if (actual.width != golden.width || actual.height != golden.height)
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", golden " +
           std::to_string(golden.width) + "x" + std::to_string(golden.height);
  const size_t pixels = static_cast<size_t>(actual.width) * actual.height;
  double total[3] = {};
  size_t off = 0;
  for (size_t p = 0; p < pixels; ++p) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(actual.rgb[p * 3 + c] - golden.rgb[p * 3 + c]);
      total[c] += d;
      worst = std::max(worst, d);
    }
    off += worst > kOffBy;
  }
  std::string result;
  for (int c = 0; c < 3; ++c)
    if (total[c] / static_cast<double>(pixels) > kMaxMeanDifference)
      result += "channel " + std::to_string(c) + " mean difference " + std::to_string(total[c] / pixels) + "; ";
  if (static_cast<double>(off) > kMaxShareOff * static_cast<double>(pixels))
    result +=
        std::to_string(off) + " of " + std::to_string(pixels) + " pixels off by more than " + std::to_string(kOffBy);
  return result;
}

bool updating() {
  const char* update = std::getenv("DEMO_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

TEST(Thumbnail, EachShotMatchesItsGolden) {
  TESTGL_REQUIRE_CONTEXT();
  player::PlayerState& state = testgl::startedPlayer();
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.name);
    const std::vector<uint8_t> frame = framecheck::frameAt(state, shot.beat);
    ASSERT_FALSE(frame.empty());
    const Thumbnail actual = thumbnailOf(frame, state.clientWidth, state.clientHeight);
    std::string error;
    if (updating()) {
      EXPECT_TRUE(platform::writePng(goldenPath(shot), actual.width, actual.height, 3, actual.rgb, &error)) << error;
      continue;
    }
    Thumbnail golden;
    ASSERT_TRUE(loadGolden(shot, &golden, &error)) << error;
    EXPECT_EQ(mismatch(actual, golden), "")
        << "the frame at beat " << shot.beat << " changed; if intended, regenerate with DEMO_UPDATE_GOLDEN=1 "
        << "(see this file's header)";
  }
  if (updating()) GTEST_SKIP() << "wrote the goldens";
}

// The tolerance is tight enough to tell one beat of a scene from the other:
// a frame drawn with the wrong camera time fails.
TEST(Thumbnail, ToleranceTellsTheBeatsOfAScene) {
  for (size_t i = 0; i + 1 < std::size(kShots); i += 2) {
    SCOPED_TRACE(kShots[i].name);
    Thumbnail first, second;
    std::string error;
    ASSERT_TRUE(loadGolden(kShots[i], &first, &error)) << error;
    ASSERT_TRUE(loadGolden(kShots[i + 1], &second, &error)) << error;
    EXPECT_NE(mismatch(first, second), "");
  }
}

}  // namespace
