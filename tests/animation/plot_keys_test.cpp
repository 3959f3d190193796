// demo --plot-keys: a PNG with one chart per track component of the section
// (three charts a row) whose curve and key markers follow the key data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png_reader.h"
#include "player/project_tables.h"
#include "shaders/string_table.h"
#include "tests/support/run_command.h"

namespace {

using testcmd::runDemo;

// The chart's colours: the plot area, the sampled curve and the key markers.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kPlotArea = {36, 36, 42};
constexpr Rgb kCurve = {120, 230, 230};
constexpr Rgb kKey = {255, 120, 30};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb at(int x, int y) const {
    const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return {p[0], p[1], p[2]};
  }
};

// One chart cell of the image: its plot rectangle (found by the plot area's
// colour) and the curve's mean row in a pixel column.
struct Chart {
  const Image* image;
  int x0, y0, width, height;
  int plotLeft = 1 << 30, plotRight = -1, plotTop = 1 << 30, plotBottom = -1;

  Chart(const Image& im, int cellX, int cellY, int w, int h) : image(&im), x0(cellX), y0(cellY), width(w), height(h) {
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x)
        if (image->at(x, y) == kPlotArea) {
          plotLeft = std::min(plotLeft, x);
          plotRight = std::max(plotRight, x);
          plotTop = std::min(plotTop, y);
          plotBottom = std::max(plotBottom, y);
        }
  }
  int count(Rgb colour) const {
    int n = 0;
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x) n += image->at(x, y) == colour;
    return n;
  }
  int column(float beat, float length) const {
    return plotLeft + static_cast<int>(std::lround(beat / length * static_cast<float>(plotRight - plotLeft)));
  }
  // Mean row of `colour` in the column of `beat`; -1 when the column has none.
  double row(float beat, float length, Rgb colour = kCurve) const {
    const int x = column(beat, length);
    double sum = 0;
    int n = 0;
    for (int y = plotTop; y <= plotBottom; ++y)
      if (image->at(x, y) == colour) sum += y, ++n;
    return n ? sum / n : -1.0;
  }
};

TEST(PlotKeys, EveryComponentHasAChartThatDrawsItsCurveAndKeys) {
  const int section = 0;
  const std::string out = testing::TempDir() + "plot_keys_" + std::to_string(getpid()) + ".png";
  std::remove(out.c_str());
  ASSERT_EQ(runDemo("--plot-keys " + std::to_string(section) + " --out " + out).exitCode, 0);
  Image image;
  std::string error;
  ASSERT_TRUE(platform::readPngRgb(out, &image.width, &image.height, &image.rgb, &error)) << error;
  std::remove(out.c_str());

  // Charts in track order, three a row: a cell per component, and the
  // cells after the last component empty.
  int components = 0, sharpChart = -1;
  const int first = player::kSectionTracks[section][0];
  for (int i = 0; i < player::kSectionTracks[section][1]; ++i) {
    const player::UniformTrack& track = player::kUniformTracks[first + i];
    if (std::string(shaders::kStringTable[track.name]) == "uSharpDist") sharpChart = components;
    components += track.components;
  }
  ASSERT_GE(sharpChart, 0);
  const int rows = (components + 2) / 3;
  ASSERT_EQ(image.width % 3, 0);
  ASSERT_EQ(image.height % rows, 0);
  const int cellW = image.width / 3, cellH = image.height / rows;
  for (int n = 0; n < 3 * rows; ++n) {
    const Chart cell(image, (n % 3) * cellW, (n / 3) * cellH, cellW, cellH);
    EXPECT_EQ(cell.count(kCurve) > 0, n < components) << "chart " << n;
  }

  // uSharpDist: 10 until beat 21, straight to 25 at beat 30, then 25; keys at
  // beats 0, 21 and 30.
  const float length = player::kSectionBeats[section][1] - player::kSectionBeats[section][0];
  const Chart chart(image, (sharpChart % 3) * cellW, (sharpChart / 3) * cellH, cellW, cellH);
  ASSERT_GT(chart.plotRight - chart.plotLeft, 100);
  const double low = chart.row(2.0f, length), high = chart.row(31.5f, length);
  ASSERT_GE(low, 0.0);
  ASSERT_GE(high, 0.0);
  for (float beat : {10.0f, 18.0f}) EXPECT_EQ(chart.row(beat, length), low) << "flat at 10, beat " << beat;
  EXPECT_EQ(chart.row(31.9f, length), high) << "flat at 25 after the last key";
  const double middle = (chart.plotTop + chart.plotBottom) / 2.0;
  EXPECT_GT(low, middle) << "10, the smallest value, lies in the lower half";
  EXPECT_LT(high, middle) << "25, the largest value, lies in the upper half";
  EXPECT_NEAR(chart.row(25.5f, length), (low + high) / 2, 1.5) << "a straight line from beat 21 to 30";
  const struct {
    float beat;
    double row;
  } keys[] = {{0.0f, low}, {21.0f, low}, {30.0f, high}};
  for (const auto& k : keys) EXPECT_NEAR(chart.row(k.beat, length, kKey), k.row, 0.5) << "key at beat " << k.beat;
  EXPECT_EQ(chart.row(12.0f, length, kKey), -1.0) << "no key marker between keys";
}

}  // namespace
