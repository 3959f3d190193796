// The frame-loop display calls before any display was opened (a start-up
// that failed, or a command that never opens one): each is a no-op.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DisplayWithoutOpen, FrameLoopCallsDoNothing) {
  platform::swapWindow();
  EXPECT_FALSE(platform::pumpMessages());
  EXPECT_FALSE(platform::escapePressed());
  platform::ViewerKey keys[4];
  EXPECT_EQ(platform::takeViewerKeys(keys, 4), 0);
  platform::setWindowTitle("demo");
  std::vector<uint8_t> rgb;
  EXPECT_FALSE(platform::readWindowPixels(4, 4, &rgb));
}
