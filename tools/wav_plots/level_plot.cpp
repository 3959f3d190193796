// Level measurement per column and the drawing of the level picture.
#include "tools/wav_plots/level_plot.h"

#include <algorithm>
#include <cmath>

namespace wav_plots {

namespace {

// Serves both as the bottom of the scale and as the limit below which a level is not drawn.
constexpr float kFloorDb = -72.0f;

// Zero amplitude has no logarithm; minus infinity compares below the floor, so silent columns are
// skipped when drawing.
float toDb(double amplitude) { return amplitude > 0 ? static_cast<float>(20.0 * std::log10(amplitude)) : -INFINITY; }

}  // namespace

std::vector<ColumnLevel> columnLevels(const WavData& wav, int columns) {
  std::vector<ColumnLevel> out(static_cast<size_t>(columns));
  const size_t frames = wav.left.size();
  for (int c = 0; c < columns; ++c) {
    // Multiplying before dividing spreads the remainder and makes each column start where the
    // previous one ended: 10 frames in 4 columns split at 0, 2, 5, 7, 10.
    const size_t from = frames * c / columns, to = c + 1 == columns ? frames : frames * (c + 1) / columns;
    double peak = 0, sum = 0;
    for (size_t f = from; f < to; ++f) {
      peak = std::max({peak, std::fabs(double{wav.left[f]}), std::fabs(double{wav.right[f]})});
      sum += double{wav.left[f]} * wav.left[f] + double{wav.right[f]} * wav.right[f];
    }
    // Each frame adds two squares to the sum, hence the factor 2. With fewer frames than columns
    // some columns are empty; the 1 avoids dividing by zero and they read as silence.
    const size_t n = to > from ? 2 * (to - from) : 1;
    out[static_cast<size_t>(c)] = {toDb(peak), toDb(std::sqrt(sum / static_cast<double>(n)))};
  }
  return out;
}

std::vector<uint8_t> drawLevelPlot(const WavData& wav, int width, int height, const std::vector<double>& marks) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 3, 16);
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  };
  // Levels above 0 dB are clamped to the top row. With height 300, -36 dB gives t = 0.5 and row
  // 149.
  auto rowOf = [&](float db) {
    const float t = std::clamp(db / kFloorDb, 0.0f, 1.0f);  // 0 at 0 dB, 1 at the floor
    return std::min(height - 1, static_cast<int>(t * (height - 1)));
  };
  for (float db = 0; db >= kFloorDb; db -= 12) {
    for (int x = 0; x < width; ++x) put(x, rowOf(db), 60, 60, 60);
  }
  const double seconds = wav.sampleRate > 0 ? static_cast<double>(wav.left.size()) / wav.sampleRate : 0;
  // The strict comparison keeps x inside the picture. A 25 second file drawn 1000 pixels wide gets
  // lines at 400 and 800.
  for (int s = 10; s < seconds; s += 10) {
    const int x = static_cast<int>(s / seconds * width);
    for (int y = 0; y < height; ++y) put(x, y, 60, 60, 60);
  }
  const std::vector<ColumnLevel> levels = columnLevels(wav, width);
  for (int x = 0; x < width; ++x) {
    if (levels[x].peakDb < kFloorDb) continue;
    // The peak bar goes first and the RMS bar covers its lower part. RMS cannot exceed the peak,
    // so the light band left above it shows the distance between them.
    for (int y = rowOf(levels[x].peakDb); y < height; ++y) put(x, y, 110, 190, 255);
    if (levels[x].rmsDb < kFloorDb) continue;
    for (int y = rowOf(levels[x].rmsDb); y < height; ++y) put(x, y, 30, 90, 170);
  }
  for (double m : marks) {  // dashed, over the levels
    // Without a duration x becomes -1, which the loop condition rejects along with marks beyond
    // the right edge.
    const int x = seconds > 0 ? static_cast<int>(m / seconds * width) : -1;
    for (int y = 0; x >= 0 && x < width && y < height; y += 1) {
      // Four rows of every six are painted, leaving gaps of two.
      if (y % 6 < 4) put(x, y, 230, 160, 40);
    }
  }
  return px;
}

}  // namespace wav_plots
