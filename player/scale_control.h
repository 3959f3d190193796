// The presentation's automatic render scale: from the measured frame times
// it picks one of a fixed set of scale levels so frames stay within a time
// budget. Changes come only at the first frame of a beat (so the picture
// never changes sharpness twice inside one) unless a frame takes many
// budgets (then at once), downward as far as the frame
// times say is needed, upward one level at a time after two beats at a
// level and only with a wide margin, so the scale does not pump. Plain
// arithmetic, no GL: any thread, no allocation.
#pragma once

namespace player {

inline constexpr float kScaleLevels[] = {1.0f, 0.84f, 0.71f, 0.6f,  0.5f,  0.42f,  0.35f,
                                         0.3f, 0.25f, 0.21f, 0.18f, 0.15f, 0.125f, 0.1f};
inline constexpr int kScaleLevelCount = sizeof kScaleLevels / sizeof kScaleLevels[0];
inline constexpr int kBudgetFrameRate = 30;  // frames per second the scale aims for
inline constexpr double kFrameBudgetSeconds = 1.0 / kBudgetFrameRate;

struct ScaleControl {
  double budget = kFrameBudgetSeconds;  // seconds a frame may take, swap to swap
  int level = 0;                        // index into kScaleLevels
  // The frame times measured at this level and in this scene, newest last.
  static constexpr int kSamples = 16;
  double samples[kSamples] = {};
  int sampleCount = 0;
  bool skipNext = false;   // the first frame after a change or a scene cut: not a sample
  int wholeBeat = -1;      // floor of the beat of the last frame
  int scene = -1;          // pass list of the last frame
  int beatsAtLevel = 0;    // beat starts seen since the last change
  double decidedOn = 0.0;  // the median frame seconds the last change was made on
};

// Why a change was made, for the frame log.
enum class ScaleReason { None, Slow, Quick };

// After each shown frame: `frameSeconds` from the previous swap to this one,
// the frame's beat and its section's pass list (its scene). Returns the level
// for the next frame (control.level) and in *reason why it changed.
int nextScaleLevel(ScaleControl& control, double frameSeconds, float beat, int scene, ScaleReason* reason);

}  // namespace player
