/*
 * Turns swap times into the title's frame rate, an optional log and the next frame's render scale.
 * Each call after a swap measures the time since the previous one, logs it, counts it towards the
 * rate and, in automatic mode, hands it to the scale control. A new level is applied to the render
 * targets first and becomes the current scale only if that succeeds. With a fixed scale the
 * measuring goes on but the scale stays as it was given.
 */
#include "player/frame_pacing.h"

#include <cstdlib>
#include <string>

#include "platform/program_name.h"
#include "player/audio_clock.h"
#include "player/render_scale.h"
#include "player/render_targets.h"
#include "player/timeline.h"
#include "player/viewer_controls.h"

namespace player {
namespace {

constexpr int64_t kRateNs = 1000000000;  // the title's frame rate: frames over at least this

const char* reasonName(ScaleReason reason) { return reason == ScaleReason::Slow ? "slow" : "quick"; }

}  // namespace

// automatic_ is declared before scale_ in the class, so it is already set when scale_ is
// initialised from it; swapping the declarations would break this.
FramePacing::FramePacing(float renderScale) : automatic_(renderScale == 0.0f), scale_(automatic_ ? 1.0f : renderScale) {
  if (const char* path = std::getenv("DEMO_FRAME_LOG"); path && *path) {
    log_ = std::fopen(path, "w");
    if (!log_)
      std::fprintf(stderr, "%s: DEMO_FRAME_LOG: cannot write %s; no frame log\n", platform::programName(), path);
    if (log_) setvbuf(log_, nullptr, _IOLBF, 0);  // the process ends by _exit
  }
  if (log_)
    std::fprintf(log_,
                 "# frame BEAT MS SCALE WxH [waited MS]: each shown frame, MS from the previous swap (waited: for "
                 "its scene's code)\n"
                 "# scale BEAT FROM TO slow|quick MEDIAN_MS: a change made for the next frame\n");
}

FramePacing::~FramePacing() {
  if (log_) std::fclose(log_);
}

void FramePacing::frameShown(PlayerState& state, float beats, double waited) {
  const int64_t now = steadyNowNs();
  // The first call has no earlier swap to measure from, so it gives 0, which also keeps it from
  // the scale control below.
  const double seconds = lastSwapNs_ ? static_cast<double>(now - lastSwapNs_) * 1e-9 : 0.0;
  lastSwapNs_ = now;
  if (log_) {
    int width = 0, height = 0;
    frameSize(state, &width, &height);
    std::fprintf(log_, "frame %.3f %.1f %.3f %dx%d", beats, seconds * 1e3, scale_, width, height);
    if (waited > 0.0) std::fprintf(log_, " waited %.1f", waited * 1e3);
    std::fputc('\n', log_);
  }
  if (!rateStartNs_) rateStartNs_ = now;
  ++rateFrames_;
  if (now - rateStartNs_ >= kRateNs) {
    // The swaps at both ends are counted, so there is one interval fewer: 61 swaps over exactly
    // one second give 60.
    framesPerSecond_ = (rateFrames_ - 1) * 1e9 / static_cast<double>(now - rateStartNs_);
    rateStartNs_ = now;
    rateFrames_ = 1;
    showNote();
  }
  if (!automatic_ || seconds == 0.0) return;
  const int section = findSection(beats);
  if (section < 0) return;
  ScaleReason reason = ScaleReason::None;
  const int level = nextScaleLevel(control_, seconds, beats, kSectionPassList[section], &reason);
  if (reason == ScaleReason::None) return;
  const float from = scale_;
  int width = 0, height = 0;
  renderSizeFor(state.clientWidth, state.clientHeight, kScaleLevels[level], &width, &height);
  std::string error;
  if (!applyRenderSize(state, width, height, &error)) {
    std::fprintf(stderr, "%s: %s; the scale stays %.2f\n", platform::programName(), error.c_str(), from);
    // Nothing sets this again, so a failed resize is not retried on later frames.
    automatic_ = false;
    int w = 0, h = 0;
    renderSizeFor(state.clientWidth, state.clientHeight, from, &w, &h);
    applyRenderSize(state, w, h, &error);
    return;
  }
  scale_ = kScaleLevels[level];
  if (log_)
    std::fprintf(log_, "scale %.3f %.3f %.3f %s %.1f\n", beats, from, scale_, reasonName(reason),
                 control_.decidedOn * 1e3);
  showNote();
}

void FramePacing::showNote() {
  char note[64] = "";
  // At full scale the note stays empty, which is what the title is then given.
  if (scale_ < 1.0f) std::snprintf(note, sizeof note, "scale %.2f, %.0f fps", scale_, framesPerSecond_);
  setTitleNote(note);
}

}  // namespace player
