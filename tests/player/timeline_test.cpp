// The section rule at and around section edges, the target size rule and the
// skip rules of both pass-run modes.
#include "player/timeline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "player/render_targets.h"

using namespace player;

// The first section whose end lies after the beat is the one found. The largest float below 128 is
// thus still in section 5 while 128 itself is in 6, and from 440, the last end, there is none.
TEST(SectionRule, EdgesBelongToTheNextSection) {
  const struct {
    float beat;
    int section;
  } cases[] = {
      {0.0f, 0},     {31.999f, 0}, {32.0f, 1},    {std::nextafter(128.0f, 0.0f), 5},
      {128.0f, 6},   {248.0f, 12}, {439.99f, 23}, {440.0f, -1},
      {1000.0f, -1}, {-1.0f, 0},  // start beats are not compared
  };
  for (const auto& c : cases) EXPECT_EQ(findSection(c.beat), c.section) << "beat " << c.beat;
}

TEST(TargetSize, FixedAndWindowSizedTargets) {
  PlayerState state;
  state.clientWidth = 1280;
  state.clientHeight = 720;
  // Targets 1 and 8 ignore the client size. Target 17 is half of it, and 22 and 28 are a 64th:
  // 1280 / 64 = 20, and 720 / 64 = 11.25 becomes 11.
  const struct {
    int target, width, height;
  } cases[] = {{0, 1280, 720},  {1, 4096, 4096}, {2, 1280, 720}, {8, 512, 512},
               {13, 1280, 720}, {17, 640, 360},  {22, 20, 11},   {28, 20, 11}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    targetSize(state, c.target, &w, &h);
    EXPECT_EQ(w, c.width) << "target " << c.target;
    EXPECT_EQ(h, c.height) << "target " << c.target;
  }
}

// A render scale below 1 moves the frame and the window-sized frame targets;
// the window-sized sheet (the lens dirt) keeps the size it was drawn at.
TEST(TargetSize, RenderSizeMovesTheFrameTargetsButNotTheSheets) {
  PlayerState state;
  state.clientWidth = 1280;
  state.clientHeight = 720;
  state.renderWidth = 640;
  state.renderHeight = 360;
  const struct {
    int sheetWidth, sheetHeight;  // 0: the client size
    int target, width, height;
  } cases[] = {{0, 0, 0, 640, 360},  {0, 0, 13, 640, 360},    {0, 0, 17, 320, 180}, {0, 0, 28, 10, 5},
               {0, 0, 2, 1280, 720}, {320, 180, 2, 320, 180}, {0, 0, 1, 4096, 4096}};
  for (const auto& c : cases) {
    state.sheetWidth = c.sheetWidth;
    state.sheetHeight = c.sheetHeight;
    int w = 0, h = 0;
    targetSize(state, c.target, &w, &h);
    EXPECT_EQ(w, c.width) << "target " << c.target;
    EXPECT_EQ(h, c.height) << "target " << c.target;
  }
}

TEST(SkipRules, PrecalcDrawsAllButTheWindowAndFrameDrawsAllButPrecalcTargets) {
  int precalc = 0, frame = 0;
  // Entry 0 holds the list's length, so the passes run from 1 up to and including it. Of the 56,
  // Precalc skips one and Frame skips twelve, which leaves 55 and 44.
  for (int i = 1; i <= kPassList[0]; ++i) {
    const int pass = kPassList[i];
    precalc += !passSkipped(pass, PassRunMode::Precalc);
    frame += !passSkipped(pass, PassRunMode::Frame);
  }
  EXPECT_EQ(precalc, 55);
  EXPECT_EQ(frame, 44);
  EXPECT_TRUE(passSkipped(55, PassRunMode::Precalc));
  EXPECT_FALSE(passSkipped(55, PassRunMode::Frame));
  EXPECT_TRUE(passSkipped(0, PassRunMode::Frame));
  EXPECT_FALSE(passSkipped(12, PassRunMode::Frame));
}
