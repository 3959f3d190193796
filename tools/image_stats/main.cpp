// image_stats: prints, per PNG, the share of pixels with any channel at 250 or
// more (clipped highlights) and the share per channel, and the minimum, 1st
// percentile, median, 99th percentile and maximum luminance (Rec. 709 weights
// on the 8-bit values), with the 99th percentile also on 0..1.
// Usage: image_stats FILE.png [FILE.png ...]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png_reader.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: image_stats FILE.png [FILE.png ...]\n");
    return 2;
  }
  std::printf("%-40s %8s %7s %7s %7s %6s %6s %6s %6s %6s %7s\n", "file", "clipped", "red", "green", "blue", "min", "p1",
              "median", "p99", "max", "p99/1");
  for (int i = 1; i < argc; ++i) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    if (!platform::readPngRgb(argv[i], &width, &height, &rgb, &error)) {
      std::fprintf(stderr, "image_stats: %s\n", error.c_str());
      return 1;
    }
    const size_t count = static_cast<size_t>(width) * height;
    size_t clipped = 0, channelClipped[3] = {};
    std::vector<float> luma(count);
    for (size_t p = 0; p < count; ++p) {
      const uint8_t* c = &rgb[p * 3];
      bool any = false;
      for (int k = 0; k < 3; ++k)
        if (c[k] >= 250) ++channelClipped[k], any = true;
      clipped += any;
      luma[p] = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    }
    std::sort(luma.begin(), luma.end());
    const auto at = [&](double q) { return luma[std::min(count - 1, static_cast<size_t>(q * (count - 1)))]; };
    const auto share = [&](size_t n) { return 100.0 * n / count; };
    std::printf("%-40s %7.2f%% %6.2f%% %6.2f%% %6.2f%% %6.1f %6.1f %6.1f %6.1f %6.1f %7.3f\n", argv[i], share(clipped),
                share(channelClipped[0]), share(channelClipped[1]), share(channelClipped[2]), luma.front(), at(0.01),
                at(0.5), at(0.99), luma.back(), at(0.99) / 255.0);
  }
  return 0;
}
