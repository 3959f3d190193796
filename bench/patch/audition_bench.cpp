// Prints the figures of the shipped patch on the audition score, on one core:
// real-time factor, peak memory, and per instrument its solo's level, how
// long its wake node stays awake after the solo, the cost of its effects per
// block and of its voices per voice-second.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "harness/audition_render.h"

namespace {

using namespace patch_audition;

double db(double x) { return x > 0 ? 20 * std::log10(x) : -INFINITY; }

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : DEMO_SOURCE_DIR "/tests/patch/audition.song";
  AuditionScore score;
  if (std::string problem = loadAuditionScore(path, &score); !problem.empty()) {
    std::fprintf(stderr, "patch_audition_bench: %s\n", problem.c_str());
    return 2;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double startMb = usage.ru_maxrss / 1024.0;
  AuditionRender render;
  if (std::string problem = renderAudition(score.source, true, false, &render); !problem.empty()) {
    std::fprintf(stderr, "patch_audition_bench: %s\n", problem.c_str());
    return 2;
  }
  const size_t blocks = render.awake.size();
  double total = 0, idle = 0;
  int idleBlocks = 0;
  for (size_t b = 0; b < blocks; ++b) {
    total += render.blockSeconds[b];
    if (render.awake[b] == 0) idle += render.blockSeconds[b], ++idleBlocks;
  }
  const double idlePerBlock = idleBlocks > 0 ? idle / idleBlocks : 0;
  const double audio = static_cast<double>(blocks) * kFramesPerTick / 44100.0;
  std::printf("audition: %.1f s of audio in %.2f s: %.1fx real time on one core\n", audio, total, audio / total);
  std::printf("idle graph (every wake node asleep): %.2f us per block of 64 frames\n", idlePerBlock * 1e6);
  getrusage(RUSAGE_SELF, &usage);
  const double outputMb = render.frames.size() * 4 / 1048576.0;
  std::printf(
      "peak resident memory %.1f MB: %.1f MB before rendering, %.1f MB output, so about %.1f MB for the "
      "engine while rendering; at most %lld allocator blocks live\n",
      usage.ru_maxrss / 1024.0, startMb, outputMb, usage.ru_maxrss / 1024.0 - startMb - outputMb,
      static_cast<long long>(render.peakLiveBlocks));
  // Per instrument, over the blocks in which it alone is awake: blocks with no
  // voice left (its tail) give the cost of its mixer, effects and wake node;
  // the rest, less that, is the cost of its voices.
  std::printf("\ninstr  solo rms dB  peak dB  awake after solo s  voice-s  effects us/block  voices ms per voice-s\n");
  for (const Window& w : score.solos) {
    const Levels l = levelsOf(render, w);
    const uint16_t bit = static_cast<uint16_t>(1u << w.instrument);
    size_t sleep = w.endTick;
    while (sleep < blocks && (render.awake[sleep] & bit)) ++sleep;
    double tail = 0, sounding = 0, voiceSeconds = 0;
    int tailBlocks = 0, soundingBlocks = 0;
    for (size_t b = w.startTick; b < sleep; ++b) {
      if (render.awake[b] != bit) continue;
      const double cost = render.blockSeconds[b] - idlePerBlock;
      if (render.voices[w.instrument][b] == 0) {
        tail += cost, ++tailBlocks;
      } else {
        sounding += cost, ++soundingBlocks;
        voiceSeconds += render.voices[w.instrument][b] * kFramesPerTick / 44100.0;
      }
    }
    const double effects = tailBlocks > 0 ? tail / tailBlocks : 0;
    const double voices = sounding - effects * soundingBlocks;
    std::printf("%5d  %11.1f  %7.1f  %18.2f  %7.2f  %16.2f  %21.2f\n", w.instrument, db(l.rms), db(l.peak),
                (sleep - w.endTick) * kFramesPerTick / 44100.0, voiceSeconds, effects * 1e6,
                voiceSeconds > 0 ? voices / voiceSeconds * 1e3 : 0.0);
  }
  const Levels all = levelsOf(render, score.together);
  std::printf("together: rms %.1f dB, peak %.1f dB\n", db(all.rms), db(all.peak));
  return 0;
}
