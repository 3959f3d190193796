// --help states the render targets' graphics memory as a straight line, a
// fixed part plus bytes a pixel, drawn through the default size and the
// largest. That line must hold for the sizes between and below, or the
// figure misleads whoever picks a size from it.
#include <gtest/gtest.h>

#include "player/render_targets.h"
#include "player/show_constants.h"

namespace {

TEST(MemoryFigures, TheHelpTextsLineHoldsForEverySize) {
  const double small = static_cast<double>(player::renderTargetBytes(player::kDefaultWidth, player::kDefaultHeight));
  const double big = static_cast<double>(player::renderTargetBytes(8192, 8192));
  const double smallPixels = double{player::kDefaultWidth} * player::kDefaultHeight;
  const double perPixel = (big - small) / (8192.0 * 8192.0 - smallPixels);
  const double fixed = small - perPixel * smallPixels;
  const struct {
    int width, height;
  } sizes[] = {{64, 64}, {640, 360}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {8192, 64}, {64, 8192}, {8192, 4320}};
  for (const auto& s : sizes) {
    const double bytes = static_cast<double>(player::renderTargetBytes(s.width, s.height));
    EXPECT_NEAR(fixed + perPixel * s.width * s.height, bytes, 0.03 * bytes) << s.width << "x" << s.height;
  }
}

}  // namespace
