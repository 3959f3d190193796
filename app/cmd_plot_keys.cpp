// --plot-keys SECTION --out FILE.png: draws every animated uniform component
// of one section over the section's beats, one small chart each, so an author
// of the key sources sees jumps, overshoots and flat stretches at a glance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/label_font.h"
#include "platform/png_writer.h"
#include "platform/program_name.h"
#include "player/animation.h"
#include "player/project_tables.h"
#include "shaders/string_table.h"

namespace app {

namespace {

constexpr int kColumns = 3;
constexpr int kChartWidth = 320;
constexpr int kChartHeight = 150;
constexpr int kMargin = 8;        // pixels around each plot area
constexpr int kLabelHeight = 14;  // text row above the plot
constexpr int kScale = 2;         // pixels per font dot

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kBackground = {24, 24, 28};
constexpr Rgb kPlotArea = {36, 36, 42};
constexpr Rgb kGrid = {56, 56, 64};
constexpr Rgb kZeroLine = {90, 90, 100};
constexpr Rgb kCurve = {120, 230, 230};
constexpr Rgb kKey = {255, 120, 30};
constexpr Rgb kText = {210, 210, 210};

struct Canvas {
  int width, height;
  std::vector<uint8_t> rgb;

  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  void fill(int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) set(x, y, c);
  }
  void text(int x, int y, const std::string& s, Rgb c) {
    drawLabel(s, x, y, kScale, false, [&](int fx, int fy, int w, int h) { fill(fx, fy, w, h, c); });
  }
};

// Values within rounding of zero (a curve ending on a key of value 0) print as 0.
std::string shortNumber(float v) {
  if (std::fabs(v) < 1e-6f) v = 0.0f;
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// One chart: component c of a track, its curve sampled once per pixel column.
void drawChart(Canvas& canvas, int x0, int y0, const player::UniformTrack& track, int c, float length) {
  const int plotX = x0 + kMargin, plotY = y0 + kMargin + kLabelHeight;
  const int plotW = kChartWidth - 2 * kMargin, plotH = kChartHeight - 2 * kMargin - kLabelHeight - kLabelHeight;
  const int offset = track.runs[c][0], floats = track.runs[c][1];
  const float* keys = &player::kKeyTable[offset];

  std::vector<float> samples(plotW);
  for (int x = 0; x < plotW; ++x)
    samples[x] = player::evaluateTrackComponent(offset, floats, length * static_cast<float>(x) / (plotW - 1));
  float lo = *std::min_element(samples.begin(), samples.end());
  float hi = *std::max_element(samples.begin(), samples.end());
  for (int k = 0; k < floats / 4; ++k) {
    if (keys[4 * k + 1] < 0.0f || keys[4 * k + 1] > length) continue;
    lo = std::min(lo, keys[4 * k + 2]);
    hi = std::max(hi, keys[4 * k + 2]);
  }
  const float pad = hi - lo > 1e-6f ? 0.08f * (hi - lo) : 0.5f + 0.1f * std::fabs(hi);
  lo -= pad;
  hi += pad;
  auto toY = [&](float v) {
    return plotY + plotH - 1 - static_cast<int>(std::lround((v - lo) / (hi - lo) * (plotH - 1)));
  };
  auto toX = [&](float beat) { return plotX + static_cast<int>(std::lround(beat / length * (plotW - 1))); };

  canvas.fill(plotX, plotY, plotW, plotH, kPlotArea);
  for (int beat = 4; beat < length; beat += 4) canvas.fill(toX(static_cast<float>(beat)), plotY, 1, plotH, kGrid);
  if (lo < 0.0f && hi > 0.0f) canvas.fill(plotX, toY(0.0f), plotW, 1, kZeroLine);
  // Successive samples are joined by a vertical span, so a jump reads as a wall.
  int previous = toY(samples[0]);
  for (int x = 0; x < plotW; ++x) {
    const int y = toY(samples[x]);
    const int top = std::min(y, previous), bottom = std::max(y, previous);
    canvas.fill(plotX + x, top, 1, bottom - top + 1, kCurve);
    previous = y;
  }
  for (int k = 0; k < floats / 4; ++k) {
    const float beat = keys[4 * k + 1];
    if (floats > 4 && beat >= 0.0f && beat <= length) canvas.fill(toX(beat) - 2, toY(keys[4 * k + 2]) - 2, 5, 5, kKey);
  }

  std::string label = shaders::kStringTable[track.name];
  if (track.components > 1) label += std::string(".") + "xyzw"[c];
  label += "  " + std::to_string(floats / 4) + (floats == 4 ? " KEY" : " KEYS");
  canvas.text(plotX, y0 + kMargin, label, kText);
  // Below the plot: the beat range at the ends, the value range between.
  const std::string range = shortNumber(lo + pad) + " TO " + shortNumber(hi - pad);
  canvas.text(plotX + (plotW - labelWidth(range, kScale)) / 2, plotY + plotH + 3, range, kText);
  const std::string end = shortNumber(length);
  canvas.text(plotX, plotY + plotH + 3, "0", kText);
  canvas.text(plotX + plotW - labelWidth(end, kScale), plotY + plotH + 3, end, kText);
}

}  // namespace

int runPlotKeys(const Args& args) {
  int section = 0;
  if (!parseInt(args, "--plot-keys", &section)) return kUsageError;
  if (!checkOutputPath(args, "--out", ".png")) return kUsageError;
  const int first = player::kSectionTracks[section][0], count = player::kSectionTracks[section][1];
  const float length = player::kSectionBeats[section][1] - player::kSectionBeats[section][0];

  int charts = 0;
  for (int i = 0; i < count; ++i) charts += player::kUniformTracks[first + i].components;
  const int rows = (charts + kColumns - 1) / kColumns;
  Canvas canvas{kColumns * kChartWidth, rows * kChartHeight, {}};
  canvas.rgb.resize(3 * static_cast<size_t>(canvas.width) * canvas.height);
  canvas.fill(0, 0, canvas.width, canvas.height, kBackground);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const player::UniformTrack& track = player::kUniformTracks[first + i];
    for (int c = 0; c < track.components; ++c, ++n)
      drawChart(canvas, (n % kColumns) * kChartWidth, (n / kColumns) * kChartHeight, track, c, length);
  }
  std::string error;
  if (!platform::writePng(args.get("--out"), canvas.width, canvas.height, 3, canvas.rgb, &error)) {
    std::fprintf(stderr, "%s: --plot-keys: %s\n", platform::programName(), error.c_str());
    return kRunFailure;
  }
  return 0;
}

}  // namespace app
