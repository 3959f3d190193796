/*
 * Turns a count of finished frames into a status line and decides when to write it. The start time
 * is stamped once, and each update measures elapsed time from it, then redraws in place or appends
 * a line, depending on the terminal flag. The struct carries the throttling state between calls,
 * so one ProgressLine has to serve a whole run.
 */
#include "app/progress_line.h"

#include "player/audio_clock.h"

namespace app {
namespace {

constexpr int kStepPercent = 5;
constexpr int64_t kRedrawNs = 100000000;

// Rounds to the nearest second, so 59.6 gives "1:00".
std::string clockText(double seconds) {
  const long total = static_cast<long>(seconds + 0.5);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

ProgressLine startProgress(int64_t total, bool terminal, const std::string& label) {
  ProgressLine progress;
  progress.label = label;
  progress.total = total;
  progress.terminal = terminal;
  progress.startNs = player::steadyNowNs();
  return progress;
}

std::string progressText(int64_t done, int64_t total, double elapsedSeconds, const std::string& label) {
  // With no time elapsed or no frames done the rate stays 0, and the ETA becomes "?" instead of a
  // division by zero.
  const double fps = elapsedSeconds > 0.0 ? static_cast<double>(done) / elapsedSeconds : 0.0;
  const std::string eta = fps > 0.0 ? clockText(static_cast<double>(total - done) / fps) : "?";
  char text[160];
  std::snprintf(text, sizeof text, "%s: %lld/%lld frames (%d%%), %.1f fps, elapsed %s, ETA %s", label.c_str(),
                static_cast<long long>(done), static_cast<long long>(total),
                total > 0 ? static_cast<int>(done * 100 / total) : 100, fps, clockText(elapsedSeconds).c_str(),
                eta.c_str());
  return text;
}

void updateProgress(ProgressLine& progress, int64_t done) {
  const int64_t now = player::steadyNowNs();
  const bool last = done >= progress.total;
  const double elapsed = static_cast<double>(now - progress.startNs) * 1e-9;
  if (progress.terminal) {
    // The final frame bypasses the throttle, so the finished line and its newline are not dropped.
    if (!last && now - progress.lastDrawNs < kRedrawNs) return;
    progress.lastDrawNs = now;
    std::fprintf(progress.out, "\r%s\033[K%s", progressText(done, progress.total, elapsed, progress.label).c_str(),
                 last ? "\n" : "");
  } else {
    // 120 of 138 frames is 86%, step 17; the next line waits for 90%, step 18.
    const int step = progress.total > 0 ? static_cast<int>(done * 100 / progress.total) / kStepPercent : 0;
    if (step <= progress.lastStep) return;
    progress.lastStep = step;
    std::fprintf(progress.out, "%s\n", progressText(done, progress.total, elapsed, progress.label).c_str());
  }
  std::fflush(progress.out);
}

}  // namespace app
