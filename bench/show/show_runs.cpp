/*
 * Takes the show's measurements on a headless player: start-up, scene frames, single passes, image
 * hashes, and the song rendering beside the drawing. Every run works on the state from
 * player::playerState() and needs the same order: open the display, run the start-up, then draw.
 * The two song runs start the song before that, so its rendering overlaps the start-up and the
 * frames. Times come from a steady wall clock and from the process CPU clock, read after glFinish
 * so that queued GL work is counted. A display that does not open ends the run with 1.
 */
#include "bench/show/show_runs.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "harness/golden_hash.h"
#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/animation.h"
#include "player/player.h"
#include "player/project_tables.h"
#include "player/render_targets.h"
#include "player/song_feed.h"
#include "player/timeline.h"
#include "synth/voice_workers.h"

namespace showbench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Scene {
  const char* name;
  int passList;  // position in kPassList shared by the scene's sections
};

// sceneBeats finds a scene's sections by comparing these numbers with kSectionPassList, so they
// have to change together with the project tables.
const Scene kScenes[] = {
    {"desert wall", 0}, {"morph hall", 57}, {"goo sea", 114}, {"map screen", 171}, {"core sphere", 228},
};

constexpr int kBeatsPerScene = 12;

// Beats spread evenly over the sections that run the scene's list.
std::vector<float> sceneBeats(const Scene& scene) {
  // The start values lie outside the song's beats, so the first matching section replaces both.
  float first = 1e9f, last = -1.0f;
  for (int s = 0; s < player::kSectionCount; ++s)
    if (player::kSectionPassList[s] == scene.passList) {
      first = std::min(first, player::kSectionBeats[s][0]);
      last = std::max(last, player::kSectionBeats[s][1]);
    }
  std::vector<float> beats;
  // Takes the middle of each of 12 equal parts, which keeps off the very first and last beat: a
  // span from 0 to 48 has parts of 4 beats and gives 2, 6, 10 and so on up to 46.
  for (int i = 0; i < kBeatsPerScene; ++i) beats.push_back(first + (i + 0.5f) * (last - first) / kBeatsPerScene);
  return beats;
}

// On failure prints the reason and returns false, leaving *contextSeconds unwritten; the pointer
// may be null when the time is not wanted.
bool openHeadless(player::PlayerState& state, int width, int height, double* contextSeconds) {
  const Clock::time_point t0 = Clock::now();
  std::string error;
  if (!player::openPlayerDisplay(state, {platform::DisplayMode::Headless, width, height}, &error)) {
    std::fprintf(stderr, "show_bench: %s\n", error.c_str());
    return false;
  }
  // Tempo is per minute: 120 would give 2 beats per second. runPasses divides by this and
  // runRenderAhead multiplies by it, so it is set before either draws.
  state.beatsPerSecond = player::kSongTempo / 60.0f;
  if (contextSeconds) *contextSeconds = secondsSince(t0);
  return true;
}

// CPU seconds of the whole process (the driver's render threads included).
double cpuSeconds() {
  timespec ts{};
  // This clock adds up all threads, so it can run faster than wall time: four threads busy for 0.1
  // s add 0.4 s.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

struct FrameTime {
  double wall = 0.0;
  double cpu = 0.0;  // over the cores: what the frame would take with the machine to itself
};

// Divides the CPU time by the hardware thread count: 0.8 CPU seconds on 8 threads count as 0.1 s.
// A cpu figure well below wall means that the cores were partly idle or busy with other processes.
FrameTime timeFrame(player::PlayerState& state, float beat) {
  const Clock::time_point t0 = Clock::now();
  const double c0 = cpuSeconds();
  player::drawBeat(state, beat);
  platform::gl.Finish();
  return {secondsSince(t0), (cpuSeconds() - c0) / std::thread::hardware_concurrency()};
}

double frameSeconds(player::PlayerState& state, float beat) { return timeFrame(state, beat).wall; }

}  // namespace

// The printed stages can overlap when workers build the programs, so they need not add up to the
// last figure.
int runStartUp(int buildWorkers) {
  player::PlayerState& state = player::playerState();
  const Clock::time_point t0 = Clock::now();
  double context = 0.0;
  if (!openHeadless(state, 1280, 720, &context)) return 1;
  player::StartUpTimes times;
  player::runStartUp(state, false, &times, buildWorkers, true);
  const double first = frameSeconds(state, 0.0f);
  // Read before the sorting and printing below, which are no part of the start-up.
  const double total = secondsSince(t0);

  // Work summed over the programs; builds running side by side can make it larger than the elapsed
  // time printed next to it.
  double sum = 0.0;
  for (double s : times.programSeconds) sum += s;
  if (times.buildWorkers)
    std::printf(
        "    %d build workers; programs built while the targets are made and the precalculation runs, "
        "the later scenes' code generated within the presentation's budget\n",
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
  // Sorts program numbers instead of the times, so each time keeps its number and programSeconds
  // stays in program order for the full listing.
  int order[player::kProgramCount];
  for (int p = 0; p < player::kProgramCount; ++p) order[p] = p;
  std::sort(order, order + player::kProgramCount,
            [&](int a, int b) { return times.programSeconds[a] > times.programSeconds[b]; });
  std::printf("    five longest builds:");
  for (int i = 0; i < 5; ++i) std::printf("  %d %.3f s", order[i], times.programSeconds[order[i]]);
  std::printf("\n    every build (program: seconds):\n");
  // Eight builds to a row; the row ends after programs 7, 15 and so on, and after the last one.
  for (int p = 0; p < player::kProgramCount; ++p)
    std::printf("%s%2d: %5.3f%s", p % 8 == 0 ? "     " : "", p, times.programSeconds[p],
                p % 8 == 7 || p + 1 == player::kProgramCount ? "\n" : "   ");
  return 0;
}

int runFrames(int width, int height) {
  player::PlayerState& state = player::playerState();
  if (!openHeadless(state, width, height, nullptr)) return 1;
  player::runStartUp(state, false, nullptr, -1, true);
  for (const Scene& scene : kScenes) {
    const std::vector<float> beats = sceneBeats(scene);
    // The same beat is drawn again in the loop below, so this one-off cost stays out of the median
    // and the worst.
    const double firstUse = frameSeconds(state, beats[0]);  // the driver generates the scene's code here
    std::vector<FrameTime> frames;
    for (float beat : beats) frames.push_back(timeFrame(state, beat));
    // Returns the median and the worst of one FrameTime field, picked by member pointer. Pairing
    // each time with its beat lets the sort carry the beat along; on equal worst times the later
    // beat is reported.
    auto spread = [&](double FrameTime::*field, float* worstBeat) {
      std::vector<std::pair<double, float>> sorted;
      for (size_t i = 0; i < frames.size(); ++i) sorted.emplace_back(frames[i].*field, beats[i]);
      std::sort(sorted.begin(), sorted.end());
      *worstBeat = sorted.back().second;
      const size_t n = sorted.size();
      // With 12 frames this averages sorted entries 5 and 6; with an odd count such as 13 both
      // indices are 6, the middle one.
      return std::make_pair((sorted[(n - 1) / 2].first + sorted[n / 2].first) / 2.0, sorted.back().first);
    };
    float wallBeat = 0.0f, cpuBeat = 0.0f;
    const auto wall = spread(&FrameTime::wall, &wallBeat);
    const auto cpu = spread(&FrameTime::cpu, &cpuBeat);
    std::printf(
        "    %-12s beats %5.1f..%5.1f: median %6.3f s, worst %6.3f s (beat %5.1f); CPU time over %u cores: "
        "median %6.3f s, worst %6.3f s (beat %5.1f); the scene's first frame %6.3f s\n",
        scene.name, beats.front(), beats.back(), wall.first, wall.second, wallBeat, std::thread::hardware_concurrency(),
        cpu.first, cpu.second, cpuBeat, firstUse);
  }
  return 0;
}

// Replays one frame pass by pass instead of through drawBeat. Returns 2 when no section holds the
// beat.
int runPasses(float beat, int width, int height) {
  player::PlayerState& state = player::playerState();
  if (!openHeadless(state, width, height, nullptr)) return 1;
  player::runStartUp(state, false);
  // An untimed whole frame first, so that first-use work in the driver is not charged to single
  // passes.
  frameSeconds(state, beat);
  const int section = player::findSection(beat);
  if (section < 0) return 2;
  // The tracks take beats counted from the section's start: beat 70 in a section starting at 64 is
  // passed as 6. Tracks and frustum are set before the passes are run.
  player::evaluateSectionTracks(state, section, beat - player::kSectionBeats[section][0]);
  player::buildFrustum(state, state.clientWidth, state.clientHeight);
  const int list = player::kSectionPassList[section];
  double total = 0.0;
  // A list stores its length first and its passes after it: a length of 3 at index 57 puts the
  // passes at 58, 59 and 60.
  for (int i = 1; i <= player::kPassList[list]; ++i) {
    const int pass = player::kPassList[list + i];
    if (player::passSkipped(pass, player::PassRunMode::Frame)) continue;
    const double c0 = cpuSeconds();
    player::executePass(state, pass, section, player::PassRunMode::Frame, beat / state.beatsPerSecond, beat);
    // Waits after every pass, or its work could be counted in a later one.
    platform::gl.Finish();
    const double cpu = cpuSeconds() - c0;
    total += cpu;
    std::printf("    pass %2d program %2d target %2d: %7.1f ms CPU\n", pass, player::kPassTable[pass].program,
                player::kPassTable[pass].target, cpu * 1000.0);
  }
  std::printf("    all passes %.1f ms CPU, %.1f ms over %u cores\n", total * 1000.0,
              total * 1000.0 / std::thread::hardware_concurrency(), std::thread::hardware_concurrency());
  return 0;
}

int runFrameHashes(int buildWorkers, const std::vector<float>& beats) {
  player::PlayerState& state = player::playerState();
  if (!openHeadless(state, 1280, 720, nullptr)) return 1;
  player::runStartUp(state, false, nullptr, buildWorkers, true);
  std::vector<uint8_t> rgb;
  for (float beat : beats) {
    player::drawBeat(state, beat);
    // A failed read ends the run with 1; the hashes printed so far stand.
    if (!platform::readWindowPixels(state.clientWidth, state.clientHeight, &rgb)) return 1;
    const uint64_t hash = test_support::fnv1a(rgb.data(), rgb.size());  // the 8-bit RGB window image
    std::printf("    beat %6.2f: %016llx\n", beat, static_cast<unsigned long long>(hash));
  }
  return 0;
}

int runPresentation() {
  int64_t renderStartNs = 0;
  const player::SongFeed feed = player::startSong(nullptr, &renderStartNs);
  player::PlayerState& state = player::playerState();
  if (!openHeadless(state, 1280, 720, nullptr)) return 1;
  player::runStartUp(state, false, nullptr, -1, true);
  for (const Scene& scene : kScenes)
    for (float beat : sceneBeats(scene)) frameSeconds(state, beat);
  // Waits for the whole song, so the process's peak memory includes the finished rendering.
  // Without a progress function there is no wait.
  while (feed.rendered && static_cast<uint64_t>(feed.rendered()) < feed.totalFrames)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
}

int runRenderAhead(double seconds) {
  const Clock::time_point t0 = Clock::now();
  int64_t renderStartNs = 0;
  const player::SongFeed feed = player::startSong(nullptr, &renderStartNs);
  // Turns frames into seconds at 44100 per second; without a progress function the whole song
  // counts as rendered.
  auto renderedSeconds = [&] {
    return static_cast<double>(feed.rendered ? feed.rendered() : feed.totalFrames) / 44100.0;
  };
  player::PlayerState& state = player::playerState();
  if (!openHeadless(state, 1280, 720, nullptr)) return 1;
  player::runStartUp(state, false, nullptr, -1, true);
  // The song plays from the first frame on; frames follow the play position.
  const Clock::time_point playStart = Clock::now();
  const double startUp = secondsSince(t0);
  const double renderedAtStart = renderedSeconds();
  int frames = 0;
  // The beat comes from the clock, not from a frame count, so slow drawing gives fewer frames but
  // does not slow the play position.
  while (secondsSince(playStart) < seconds) {
    player::drawBeat(state, static_cast<float>(secondsSince(playStart)) * state.beatsPerSecond);
    platform::gl.Finish();
    ++frames;
  }
  // Measured again because the last frame can end after `seconds`. With 10.2 s played and 35.0 s
  // rendered the lead is 24.8 s; a negative lead means play has passed the rendered part.
  const double played = secondsSince(playStart);
  const double rendered = renderedSeconds();
  std::printf("    %d synth thread(s); start-up %.2f s, %.1f s of the song rendered by the first frame\n",
              synth::synthThreads(), startUp, renderedAtStart);
  std::printf("    after %.1f s of play (%d frames): %.1f s rendered, %.1f s ahead of the play position\n", played,
              frames, rendered, rendered - played);
  return 0;
}

}  // namespace showbench
