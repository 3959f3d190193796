// demo --contact: the beat list, the grid layout with frames pasted into their
// cells and labelled, and bad invocations that exit 2 and write nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/contact_grid.h"

namespace {

// The same vector goes through both accepted lists, so the final size of 1 shows that a parse
// replaces the earlier three beats instead of adding to them.
TEST(ContactBeats, ParsesListsAndRejectsBadItems) {
  std::vector<float> beats;
  std::string error;
  ASSERT_TRUE(app::parseBeatList("0,12.5,127.75", &beats, &error)) << error;
  EXPECT_EQ(beats, (std::vector<float>{0.0f, 12.5f, 127.75f}));
  ASSERT_TRUE(app::parseBeatList("439.5", &beats, &error));
  EXPECT_EQ(beats.size(), 1u);

  // One item plus kContactMaxBeats more is one over the limit, and each item is valid alone, so
  // only the count can cause the rejection.
  std::string many = "1";
  for (int i = 0; i < app::kContactMaxBeats; ++i) many += ",1";
  // With 439.5 accepted above, 440 pins the upper end of the range. A plain strtof would take nan
  // and 0x10 as numbers.
  const char* bad[] = {"", "1,,2", "1,", ",1", "1;2", "abc", "440", "-1", "nan", "0x10", "1e40"};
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

// Returns the exit code, or -1 when the command did not exit normally, so a crash cannot pass for
// the expected 2.
int runDemo(const std::string& arguments) {
  const std::string command = DEMO_BINARY_DIR "/demo " + arguments + " >/dev/null 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ContactCommand, BadInvocationsExitTwoAndWriteNothing) {
  // The process id keeps test processes running at the same time from seeing each other's output.
  const std::string out = testing::TempDir() + "contact_bad_" + std::to_string(getpid()) + ".png";
  const std::string cases[] = {
      "--contact 1,2",
      "--contact 1,x --out " + out,
      "--contact 1,500 --out " + out,
      "--contact 1 --out /nonexistent/x.png",
      "--contact 1 --out " + out + ".jpg",
      "--contact 1 --out " + out + " --size 10x10",
      "--contact 1 --out " + out + " --start 3",
  };
  for (const std::string& arguments : cases) {
    EXPECT_EQ(runDemo(arguments), 2) << arguments;
    struct stat st {};
    EXPECT_NE(stat(out.c_str(), &st), 0) << arguments;
  }
}

}  // namespace
