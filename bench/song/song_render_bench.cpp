// Renders the built-in song (or a score given on the command line) through the
// shipped patch on the calling thread, block by block as the render thread
// does (with --threads N, N - 1 voice-block workers beside it), and prints the
// real-time factor, CPU time, peak memory and per instrument the
// voice-seconds, the most voices at once and the share of the render time.
// --seconds S renders only the score's first S seconds (every instrument),
// short enough for an instruction count under callgrind. It also prints how
// many control periods ran the global graph node after node.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/audition_render.h"
#include "synth/global_schedule.h"
#include "synth/song_format.h"
#include "synth/voice_workers.h"

using namespace patch_audition;

int main(int argc, char** argv) {
  std::string path = DEMO_SOURCE_DIR "/data/song/builtin.song";
  int threads = 1;
  double seconds = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
      if (!(seconds > 0)) {
        std::fprintf(stderr, "song_render_bench: --seconds wants a positive length\n");
        return 2;
      }
    } else {
      path = argv[i];
    }
  }
  if (threads < 1) {
    std::fprintf(stderr, "song_render_bench: --threads wants a count of 1 or more\n");
    return 2;
  }
  synth::setSynthThreads(threads);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "song_render_bench: cannot read %s\n", path.c_str());
    return 2;
  }
  std::string source = text.str();
  if (seconds > 0) {
    AuditionScore whole;
    whole.source = source;
    std::vector<int> all;
    for (int a = 0; a < kInstruments; ++a) all.push_back(a);
    source = auditionExcerpt(whole, all, static_cast<uint32_t>(seconds * 44100.0 / kFramesPerTick));
  }
  AuditionRender render;
  if (std::string problem = renderAudition(source, true, false, &render); !problem.empty()) {
    std::fprintf(stderr, "song_render_bench: %s\n", problem.c_str());
    return 2;
  }
  double total = 0;
  for (double s : render.blockSeconds) total += s;
  const double audio = static_cast<double>(render.awake.size()) * kFramesPerTick / 44100.0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("%s: %.1f s of audio in %.2f s on %d thread%s: %.1fx real time (process CPU time %.2f s)\n", path.c_str(),
              audio, total, threads, threads == 1 ? "" : "s", audio / total, cpu);
  std::printf("peak resident memory %.1f MB (%.1f MB of it the float output), at most %lld allocator blocks live\n",
              usage.ru_maxrss / 1024.0, render.frames.size() * 4 / 1048576.0,
              static_cast<long long>(render.peakLiveBlocks));
  const double periods = static_cast<double>(render.awake.size()) * kFramesPerTick / synth::kControlPeriod;
  std::printf("global graph node after node in %llu of %.0f control periods\n",
              static_cast<unsigned long long>(synth::globalNodeMajorPeriods), periods);
  // Each block's time is shared among the instruments by their voice counts.
  std::printf("\ninstr  voice-s  most voices  awake s  share of time %%\n");
  double share[kInstruments] = {};
  for (size_t b = 0; b < render.awake.size(); ++b) {
    int voices = 0;
    for (int a = 0; a < kInstruments; ++a) voices += render.voices[a][b];
    for (int a = 0; a < kInstruments && voices > 0; ++a)
      share[a] += render.blockSeconds[b] * render.voices[a][b] / voices;
  }
  for (int a = 0; a < kInstruments; ++a) {
    double voiceSeconds = 0, awake = 0;
    int most = 0;
    for (size_t b = 0; b < render.awake.size(); ++b) {
      voiceSeconds += render.voices[a][b] * kFramesPerTick / 44100.0;
      most = std::max<int>(most, render.voices[a][b]);
      awake += (render.awake[b] >> a & 1) * kFramesPerTick / 44100.0;
    }
    std::printf("%5d  %7.1f  %11d  %7.1f  %15.1f\n", a, voiceSeconds, most, awake, 100 * share[a] / total);
  }
  return 0;
}
