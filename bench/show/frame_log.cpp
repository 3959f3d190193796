/*
 * Reads a show's text log of frames and scale changes and prints per-scene frame rates, the cost
 * of each scene cut and the list of scale changes. One pass over the log fills two vectors,
 * tagging each frame with its scene by beat; the printing then works from those vectors alone.
 * Order in the log matters, since a scale change is judged against the frames read before it. The
 * result is 0, or 1 when the log can't be opened or has fewer than two frames.
 */
#include "bench/show/frame_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "player/project_tables.h"
#include "player/timeline.h"

namespace showbench {
namespace {

struct Frame {
  float beat;
  double ms;  // from the previous swap
  float scale;
  int scene;  // index into kSceneNames, -1 past the end
};

struct Change {
  float beat;
  float from, to;
  bool insideBeat;  // made on a frame that was not its beat's first
};

// The scenes by the pass list their sections share, in timeline order.
const struct {
  const char* name;
  int passList;
} kSceneNames[] = {{"desert wall", 0}, {"morph hall", 57}, {"goo sea", 114}, {"map screen", 171}, {"core sphere", 228}};
// Bounds each loop over kSceneNames, so it must change together with the rows of that table.
constexpr int kScenes = 5;

int sceneOf(float beat) {
  const int section = player::findSection(beat);
  if (section < 0) return -1;
  for (int s = 0; s < kScenes; ++s)
    if (kSceneNames[s].passList == player::kSectionPassList[section]) return s;
  return -1;
}

// Takes its own copy to sort. The two middle indices coincide for an odd count (n = 5 gives 2 and
// 2) and are averaged for an even one (n = 4 gives 1 and 2).
double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return (v[(n - 1) / 2] + v[n / 2]) / 2.0;
}

}  // namespace

int summariseFrameLog(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) {
    std::fprintf(stderr, "show_bench: cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<Frame> frames;
  std::vector<Change> changes;
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    Frame f{};
    Change c{};
    char reason[16];
    double medianMs = 0.0;
    // Lines that match neither form are skipped silently.
    if (std::sscanf(line, "frame %f %lf %f", &f.beat, &f.ms, &f.scale) == 3) {
      f.scene = sceneOf(f.beat);
      frames.push_back(f);
    } else if (std::sscanf(line, "scale %f %f %f %15s %lf", &c.beat, &c.from, &c.to, reason, &medianMs) == 5) {
      const size_t n = frames.size();
      // The last two frames read share a whole beat: 12.10 then 12.40 counts as inside, 11.98 then
      // 12.01 does not.
      c.insideBeat = n >= 2 && std::floor(frames[n - 2].beat) == std::floor(frames[n - 1].beat);
      changes.push_back(c);
    }
  }
  std::fclose(file);
  if (frames.size() < 2) {
    std::fprintf(stderr, "show_bench: %s holds no frames\n", path.c_str());
    return 1;
  }
  std::printf("frame log %s: %zu frames, beats %.2f..%.2f\n", path.c_str(), frames.size(), frames.front().beat,
              frames.back().beat);
  std::printf("    %-12s %7s %8s %9s %13s %14s\n", "scene", "frames", "fps", "median ms", "scale median",
              "fps beats 4-8");
  for (int s = 0; s < kScenes; ++s) {
    std::vector<double> ms, scales;
    double seconds = 0.0;
    float first = -1.0f;
    // Starts at 1 because the log holds no earlier swap against which to judge the first frame's
    // time.
    for (size_t i = 1; i < frames.size(); ++i)
      if (frames[i].scene == s) {
        if (first < 0.0f) first = frames[i].beat;
        ms.push_back(frames[i].ms);
        scales.push_back(frames[i].scale);
        seconds += frames[i].ms * 1e-3;
      }
    if (ms.empty()) continue;
    // Four beats from the fifth beat of the scene's first stretch in the log.
    const float from = std::floor(first) + 4.0f;
    // A scene first seen at beat 64.3 is measured over beats 68 up to, but not including, 72.
    double windowSeconds = 0.0;
    int windowFrames = 0;
    for (size_t i = 1; i < frames.size(); ++i)
      if (frames[i].scene == s && frames[i].beat >= from && frames[i].beat < from + 4.0f) {
        windowSeconds += frames[i].ms * 1e-3;
        ++windowFrames;
      }
    // The dash stays when no frame of the scene falls in those four beats.
    char window[32] = "-";
    if (windowFrames > 0) std::snprintf(window, sizeof window, "%.1f", windowFrames / windowSeconds);
    std::printf("    %-12s %7zu %8.1f %9.1f %13.3f %14s\n", kSceneNames[s].name, ms.size(), ms.size() / seconds,
                median(ms), median(scales), window);
  }
  std::printf("    scene cuts (first frame of a scene against the median of its next 40 frames):\n");
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i].scene == frames[i - 1].scene || frames[i].scene < 0) continue;
    std::vector<double> next;
    // Stops early at the next scene change, so a short scene is compared only with its own frames;
    // with none, the median is 0 and the ratio prints as 0.
    for (size_t j = i + 1; j < frames.size() && j <= i + 40 && frames[j].scene == frames[i].scene; ++j)
      next.push_back(frames[j].ms);
    const double m = median(next);
    std::printf("      beat %7.2f into %-12s %7.1f ms, median %6.1f ms: %.2fx%s\n", frames[i].beat,
                kSceneNames[frames[i].scene].name, frames[i].ms, m, m > 0.0 ? frames[i].ms / m : 0.0,
                m > 0.0 && frames[i].ms > 2.0 * m ? "  OVER TWICE" : "");
  }
  int inside = 0;
  for (const Change& c : changes) inside += c.insideBeat;
  std::printf("    %zu scale changes, %d inside a beat:", changes.size(), inside);
  for (const Change& c : changes) std::printf(" %.2f:%.2f->%.2f%s", c.beat, c.from, c.to, c.insideBeat ? "!" : "");
  std::printf("\n");
  return 0;
}

}  // namespace showbench
