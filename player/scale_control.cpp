#include "player/scale_control.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr double kUrgentAbove = 8.0;    // budgets: one frame this slow lowers the scale at once
constexpr double kSlowAbove = 1.2;      // budgets: a median above this lowers the scale
constexpr double kLowerTo = 0.9;        // ... to the first level predicted at or under this
constexpr double kQuickBelow = 0.8;     // the next level up must be predicted under this
constexpr int kBeatsBeforeRaising = 2;  // beat starts at a level before it may rise
constexpr int kMinSamples = 2;

double median(const ScaleControl& control) {
  double sorted[ScaleControl::kSamples];
  std::copy(control.samples, control.samples + control.sampleCount, sorted);
  std::sort(sorted, sorted + control.sampleCount);
  const int n = control.sampleCount;
  return n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

// A frame's time at level `to` from its time at `from`: the pixels drawn,
// which scale with the square of the scale. For a lower scale this is on the
// low side (some work is fixed), which the next beat corrects; for a higher
// one on the high side, which keeps a rise cautious.
double predicted(double seconds, int from, int to) {
  const double ratio = kScaleLevels[to] / kScaleLevels[from];
  return seconds * ratio * ratio;
}

void changeLevel(ScaleControl& control, int level) {
  control.level = level;
  control.sampleCount = 0;
  control.skipNext = true;
  control.beatsAtLevel = 0;
}

}  // namespace

int nextScaleLevel(ScaleControl& control, double frameSeconds, float beat, int scene, ScaleReason* reason) {
  *reason = ScaleReason::None;
  if (scene != control.scene) {
    // Another scene costs differently: what was measured no longer counts.
    control.skipNext = control.scene >= 0;
    control.scene = scene;
    control.sampleCount = 0;
  }
  const bool measured = !control.skipNext;
  if (control.skipNext) {
    control.skipNext = false;
  } else {
    if (control.sampleCount == ScaleControl::kSamples) {
      std::copy(control.samples + 1, control.samples + ScaleControl::kSamples, control.samples);
      --control.sampleCount;
    }
    control.samples[control.sampleCount++] = frameSeconds;
  }
  const int whole = static_cast<int>(std::floor(beat));
  const bool beatStart = whole != control.wholeBeat;
  control.wholeBeat = whole;
  // A frame many budgets long (the show's start at full size on a slow
  // machine, a seek into a heavy scene) is not waited out to the next beat.
  const bool urgent = measured && frameSeconds > control.budget * kUrgentAbove;
  if (!beatStart && !urgent) return control.level;
  if (beatStart) ++control.beatsAtLevel;
  if (!urgent && control.sampleCount < kMinSamples) return control.level;

  const double seconds = urgent ? frameSeconds : median(control);
  control.decidedOn = seconds;
  if (seconds > control.budget * kSlowAbove && control.level + 1 < kScaleLevelCount) {
    int level = control.level + 1;
    while (level + 1 < kScaleLevelCount && predicted(seconds, control.level, level) > control.budget * kLowerTo)
      ++level;
    changeLevel(control, level);
    *reason = ScaleReason::Slow;
  } else if (control.level > 0 && control.beatsAtLevel > kBeatsBeforeRaising &&
             predicted(seconds, control.level, control.level - 1) < control.budget * kQuickBelow) {
    changeLevel(control, control.level - 1);
    *reason = ScaleReason::Quick;
  }
  return control.level;
}

}  // namespace player
