// demo --contact: the beat list, the grid layout with frames pasted into their
// cells and labelled. (Its bad command lines are in the table of
// tests/robustness/command_line_test.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "app/contact_grid.h"

namespace {

TEST(ContactBeats, ParsesListsAndRejectsBadItems) {
  std::vector<float> beats;
  std::string error;
  ASSERT_TRUE(app::parseBeatList("0,12.5,127.75", &beats, &error)) << error;
  EXPECT_EQ(beats, (std::vector<float>{0.0f, 12.5f, 127.75f}));
  ASSERT_TRUE(app::parseBeatList("439.5", &beats, &error));
  EXPECT_EQ(beats.size(), 1u);

  std::string many = "1";
  for (int i = 0; i < app::kContactMaxBeats; ++i) many += ",1";
  const char* bad[] = {"", "1,,2", "1,", ",1", "1;2", "abc", "440", "-1", "nan", "0x10", "1e40", "1, 2", "1e-50"};
  for (const char* text : bad) EXPECT_FALSE(app::parseBeatList(text, &beats, &error)) << "'" << text << "'";
  EXPECT_FALSE(app::parseBeatList(many, &beats, &error));
}

TEST(ContactGrid, FramesLandInTheirCellsWithLabels) {
  const int w = 64, h = 36;
  app::ContactGrid grid = app::makeContactGrid(5, w, h);
  EXPECT_EQ(grid.columns, 3);  // 3 x 2 is the squarest sheet for five 64x36 frames
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.width, 3 * w + 4 * 2);
  EXPECT_EQ(grid.height, 2 * (h + app::kContactLabelHeight) + 3 * 2);
  // Each frame is a flat grey of 10 * (i + 1), so a pixel's value tells which frame it came from:
  // 50 means frame 4.
  for (int i = 0; i < 5; ++i) app::placeFrame(&grid, i, std::vector<uint8_t>(w * h * 3, 10 * (i + 1)), "4");
  auto at = [&](int x, int y) { return grid.rgb[(static_cast<size_t>(y) * grid.width + x) * 3]; };
  // Cell 4 is row 1, column 1: its frame's corners hold its value.
  const int x0 = 2 + (w + 2), y0 = 2 + (h + app::kContactLabelHeight + 2);
  EXPECT_EQ(at(x0, y0), 50);
  EXPECT_EQ(at(x0 + w - 1, y0 + h - 1), 50);
  EXPECT_EQ(at(x0 - 1, y0), at(0, 0));  // the gap keeps the background
  // The label strip under cell 0 carries ink.
  int ink = 0;
  // Frame 0 is grey 10, so a spill from it into the strip stays far below the threshold of 200.
  for (int y = 2 + h; y < 2 + h + app::kContactLabelHeight; ++y)
    for (int x = 2; x < 2 + w; ++x) ink += at(x, y) > 200;
  EXPECT_GT(ink, 0);
}

TEST(ContactLabel, ShortestForm) {
  EXPECT_EQ(app::beatLabel(0.0f), "0");
  EXPECT_EQ(app::beatLabel(74.5f), "74.5");
  EXPECT_EQ(app::beatLabel(127.125f), "127.125");
}

}  // namespace
