// The graphics memory that --help states for a size is what the render
// targets take: about 1.5 GB plus 123 bytes a pixel.
#include <gtest/gtest.h>

#include "player/render_targets.h"

namespace {

TEST(MemoryFigures, TheHelpTextsFiguresHold) {
  const double small = static_cast<double>(player::renderTargetBytes(1280, 720));
  const double big = static_cast<double>(player::renderTargetBytes(8192, 8192));
  EXPECT_NEAR(small / 1e9, 1.6, 0.05);
  EXPECT_NEAR(big / 1e9, 9.8, 0.05);
  const double perPixel = (big - small) / (8192.0 * 8192.0 - 1280.0 * 720.0);
  EXPECT_NEAR(perPixel, 123.0, 0.5);
  EXPECT_NEAR((small - perPixel * 1280 * 720) / 1e9, 1.5, 0.05);
}

}  // namespace
