#include "bench/show/show_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/player.h"
#include "player/project_tables.h"
#include "player/song_feed.h"

namespace showbench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Scene {
  const char* name;
  int passList;  // position in kPassList shared by the scene's sections
};

const Scene kScenes[] = {
    {"desert wall", 0}, {"morph hall", 57}, {"goo sea", 114}, {"map screen", 171}, {"core sphere", 228},
};

constexpr int kBeatsPerScene = 12;

// Beats spread evenly over the sections that run the scene's list.
std::vector<float> sceneBeats(const Scene& scene) {
  float first = 1e9f, last = -1.0f;
  for (int s = 0; s < player::kSectionCount; ++s)
    if (player::kSectionPassList[s] == scene.passList) {
      first = std::min(first, player::kSectionBeats[s][0]);
      last = std::max(last, player::kSectionBeats[s][1]);
    }
  std::vector<float> beats;
  for (int i = 0; i < kBeatsPerScene; ++i) beats.push_back(first + (i + 0.5f) * (last - first) / kBeatsPerScene);
  return beats;
}

bool openHeadless(player::PlayerState& state, int width, int height, double* contextSeconds) {
  const Clock::time_point t0 = Clock::now();
  platform::DisplayInfo info;
  std::string error;
  if (!platform::openDisplay({platform::DisplayMode::Headless, width, height}, &info, &error)) {
    std::fprintf(stderr, "show_bench: %s\n", error.c_str());
    return false;
  }
  state.clientWidth = info.width;
  state.clientHeight = info.height;
  state.framebuffers[0] = info.windowFramebuffer;
  state.beatsPerSecond = player::kSongTempo / 60.0f;
  if (contextSeconds) *contextSeconds = secondsSince(t0);
  return true;
}

double frameSeconds(player::PlayerState& state, float beat) {
  const Clock::time_point t0 = Clock::now();
  player::drawBeat(state, beat);
  platform::gl.Finish();
  return secondsSince(t0);
}

}  // namespace

int runStartUp(int buildWorkers) {
  player::PlayerState& state = player::playerState();
  const Clock::time_point t0 = Clock::now();
  double context = 0.0;
  if (!openHeadless(state, 1280, 720, &context)) return 1;
  player::StartUpTimes times;
  player::runStartUp(state, false, &times, buildWorkers);
  const double first = frameSeconds(state, 0.0f);
  const double total = secondsSince(t0);

  double sum = 0.0;
  for (double s : times.programSeconds) sum += s;
  if (times.buildWorkers)
    std::printf("    %d build workers; programs built while the targets are made and the precalculation runs\n",
                times.buildWorkers);
  else
    std::printf("    programs built one after another on the main thread\n");
  std::printf("    context          %7.3f s\n", context);
  double sheets = 0.0;
  for (double s : times.sheetSeconds) sheets += s;
  std::printf("    program builds   %7.3f s  (%.3f s of compile and link work)\n", times.programs, sum);
  if (times.buildWorkers) std::printf("    sheets on workers        (%.3f s of drawing work)\n", sheets);
  std::printf("    render targets   %7.3f s\n", times.renderTargets);
  std::printf("    precalculation   %7.3f s\n", times.precalc);
  std::printf("    first frame      %7.3f s\n", first);
  std::printf("    to first frame   %7.3f s\n", total);
  int order[player::kProgramCount];
  for (int p = 0; p < player::kProgramCount; ++p) order[p] = p;
  std::sort(order, order + player::kProgramCount,
            [&](int a, int b) { return times.programSeconds[a] > times.programSeconds[b]; });
  std::printf("    five longest builds:");
  for (int i = 0; i < 5; ++i) std::printf("  %d %.3f s", order[i], times.programSeconds[order[i]]);
  std::printf("\n    every build (program: seconds):\n");
  for (int p = 0; p < player::kProgramCount; ++p)
    std::printf("%s%2d: %5.3f%s", p % 8 == 0 ? "     " : "", p, times.programSeconds[p],
                p % 8 == 7 || p + 1 == player::kProgramCount ? "\n" : "   ");
  return 0;
}

int runFrames(int width, int height) {
  player::PlayerState& state = player::playerState();
  if (!openHeadless(state, width, height, nullptr)) return 1;
  player::runStartUp(state, false);
  for (const Scene& scene : kScenes) {
    const std::vector<float> beats = sceneBeats(scene);
    frameSeconds(state, beats[0]);  // first use of the scene's programs
    std::vector<std::pair<double, float>> frames;
    for (float beat : beats) frames.emplace_back(frameSeconds(state, beat), beat);
    std::sort(frames.begin(), frames.end());
    const double median = (frames[frames.size() / 2 - 1].first + frames[frames.size() / 2].first) / 2.0;
    std::printf("    %-12s beats %5.1f..%5.1f: median %6.3f s, worst %6.3f s (beat %.1f), best %6.3f s\n", scene.name,
                beats.front(), beats.back(), median, frames.back().first, frames.back().second, frames.front().first);
  }
  return 0;
}

int runPresentation() {
  int64_t renderStartNs = 0;
  const player::SongFeed feed = player::startSong(nullptr, &renderStartNs);
  player::PlayerState& state = player::playerState();
  if (!openHeadless(state, 1280, 720, nullptr)) return 1;
  player::runStartUp(state, false);
  for (const Scene& scene : kScenes)
    for (float beat : sceneBeats(scene)) frameSeconds(state, beat);
  while (feed.rendered && static_cast<uint64_t>(feed.rendered()) < feed.totalFrames)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
}

}  // namespace showbench
