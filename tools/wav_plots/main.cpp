// wav_plots: writes PREFIX-levels.png (peak and RMS over time with the
// presentation's section starts marked, drawn here) and PREFIX-spectrogram.png
// (drawn by sox, which must be on PATH) for a WAV file, and prints its loudness
// (libebur128) for the whole file and for each section of the timeline.
// Usage: wav_plots FILE.wav PREFIX [WIDTH]
//        wav_plots --stem MIX.wav STEM.wav   (a stem of the mix measured against it)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/png_writer.h"
#include "player/project_tables.h"
#include "tools/wav_plots/level_plot.h"
#include "tools/wav_plots/loudness.h"
#include "tools/wav_plots/song_figures.h"

namespace {

using wav_plots::frameOfBeat;
using wav_plots::kBeatsPerSecond;

// Runs sox without a shell; true when it exits with 0.
bool runSox(const std::string& wav, const std::string& png, int width) {
  const std::string x = std::to_string(width);
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("sox", "sox", wav.c_str(), "-n", "remix", "-", "spectrogram", "-x", x.c_str(), "-Y", "600", "-z", "100",
           "-o", png.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Loudness of the whole file, then one line per timeline section.
void printLoudness(const wav_plots::WavData& wav) {
  wav_plots::Loudness whole;
  if (std::string problem = wav_plots::measureLoudness(wav, &whole); !problem.empty()) {
    std::printf("loudness: %s\n", problem.c_str());
    return;
  }
  std::printf("%s", wav_plots::formatLoudness(whole).c_str());
  std::printf("section  beats      integrated LUFS  true peak dBTP\n");
  for (int s = 0; s < player::kSectionCount; ++s) {
    const size_t from = static_cast<size_t>(player::kSectionBeats[s][0] / kBeatsPerSecond * wav.sampleRate);
    const size_t to = static_cast<size_t>(player::kSectionBeats[s][1] / kBeatsPerSecond * wav.sampleRate);
    wav_plots::Loudness l;
    if (from >= wav.left.size() || !wav_plots::measureLoudness(wav, &l, from, to).empty()) break;
    std::printf("%7d  %3.0f-%3.0f  %15.1f  %14.1f\n", s, player::kSectionBeats[s][0], player::kSectionBeats[s][1],
                l.integratedLufs, l.truePeakDbtp);
  }
}

// The figures a master is judged by: the ending, the loudest stretches, and
// per section the power above 16 kHz, below 40 Hz and the low band's stereo correlation.
void printMasterFigures(const wav_plots::WavData& wav) {
  const double end = player::kSectionBeats[player::kSectionCount - 1][1];
  const size_t stop = frameOfBeat(wav, end), tail = static_cast<size_t>(0.25 * wav.sampleRate);
  if (stop > wav.left.size() || stop < tail) return;
  std::printf("last 0.25 s before beat %.0f: RMS %.1f dBFS, peak %.1f dBFS\n", end,
              wav_plots::rmsDbfs(wav, stop - tail, stop), wav_plots::peakDbfs(wav, stop - tail, stop));
  const std::vector<double> stretches = wav_plots::stretchLoudness(wav, 8, 4);
  const size_t loudest = static_cast<size_t>(std::max_element(stretches.begin(), stretches.end()) - stretches.begin());
  std::printf("loudest 8-beat stretch (4-beat steps): beats %zu-%zu, %.1f LUFS\n", 4 * loudest, 4 * loudest + 8,
              stretches[loudest]);
  std::printf("8-beat stretches, LUFS from beat 0 in steps of 8:");
  for (size_t i = 0; i < stretches.size(); i += 2) std::printf("%s%.1f", i % 16 == 0 ? "\n  " : " ", stretches[i]);
  std::printf("\nsection  beats      >16 kHz dB  <40 Hz dB  L/R corr <120 Hz\n");
  for (int s = 0; s < player::kSectionCount; ++s) {
    const size_t from = frameOfBeat(wav, player::kSectionBeats[s][0]),
                 to = frameOfBeat(wav, player::kSectionBeats[s][1]);
    if (to > wav.left.size()) break;
    std::printf("%7d  %3.0f-%3.0f  %10.1f  %9.1f  %16.2f\n", s, player::kSectionBeats[s][0],
                player::kSectionBeats[s][1], wav_plots::bandShareDb(wav, from, to, 16000, 1e9),
                wav_plots::bandShareDb(wav, from, to, 0, 40), wav_plots::lowBandCorrelation(wav, from, to, 120));
  }
}

// A stem against its mix, per section: both loudnesses, and the stem's
// short-term loudness less the mix's where the stem is near its own top in
// that section (within 6 LU: "at its notes"); then the stem's low-frequency figures.
int printStem(const std::string& mixPath, const std::string& stemPath) {
  wav_plots::WavData mix, stem;
  for (auto [path, data] : {std::pair{&mixPath, &mix}, std::pair{&stemPath, &stem}}) {
    if (std::string problem = wav_plots::readWav(*path, data); !problem.empty()) {
      std::fprintf(stderr, "wav_plots: %s\n", problem.c_str());
      return 2;
    }
  }
  constexpr double kStep = 0.1;
  const std::vector<double> m = wav_plots::shortTermCurve(mix, kStep), t = wav_plots::shortTermCurve(stem, kStep);
  std::printf("section  beats      stem LUFS  mix LUFS  stem-mix  at its notes: top  median  (short-term, LU)\n");
  for (int s = 0; s < player::kSectionCount; ++s) {
    const double b0 = player::kSectionBeats[s][0], b1 = player::kSectionBeats[s][1];
    const size_t from = frameOfBeat(mix, b0), to = frameOfBeat(mix, b1);
    if (to > mix.left.size() || to > stem.left.size()) break;
    wav_plots::Loudness a, b;
    wav_plots::measureLoudness(stem, &a, from, to);
    wav_plots::measureLoudness(mix, &b, from, to);
    // Short-term values whose 3 s window lies inside the section.
    const size_t i0 = static_cast<size_t>((b0 / kBeatsPerSecond + 3) / kStep),
                 i1 = static_cast<size_t>(b1 / kBeatsPerSecond / kStep);
    double top = -INFINITY, topDiff = NAN;
    for (size_t i = i0; i < std::min({i1, m.size(), t.size()}); ++i) {
      if (t[i] > top) top = t[i], topDiff = t[i] - m[i];
    }
    std::vector<double> near;
    for (size_t i = i0; i < std::min({i1, m.size(), t.size()}); ++i) {
      if (std::isfinite(t[i]) && t[i] > top - 6 && t[i] > -70) near.push_back(t[i] - m[i]);
    }
    std::sort(near.begin(), near.end());
    const double median = near.empty() ? NAN : near[near.size() / 2];
    std::printf("%7d  %3.0f-%3.0f  %9.1f  %8.1f  %8.1f  %17.1f  %6.1f\n", s, b0, b1, a.integratedLufs, b.integratedLufs,
                a.integratedLufs - b.integratedLufs, top > -70 ? topDiff : NAN, median);
  }
  std::printf("stem: power below 40 Hz %.1f dB of its whole; energy in half-cycles at or above 40 Hz %.0f %%\n",
              wav_plots::bandShareDb(stem, 0, stem.left.size(), 0, 40),
              100 * wav_plots::energyShareAtOrAbove(stem, 0, stem.left.size(), 40));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--stem") return printStem(argv[2], argv[3]);
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: wav_plots FILE.wav PREFIX [WIDTH] | wav_plots --stem MIX.wav STEM.wav\n");
    return 2;
  }
  const int width = argc == 4 ? std::atoi(argv[3]) : 1600;
  if (width < 16 || width > 20000) {
    std::fprintf(stderr, "wav_plots: WIDTH must be 16..20000 pixels\n");
    return 2;
  }
  wav_plots::WavData wav;
  if (std::string problem = wav_plots::readWav(argv[1], &wav); !problem.empty()) {
    std::fprintf(stderr, "wav_plots: %s\n", problem.c_str());
    return 2;
  }
  const std::string prefix = argv[2];
  const int height = 300;
  std::vector<double> marks;
  for (int s = 1; s < player::kSectionCount; ++s) marks.push_back(player::kSectionBeats[s][0] / kBeatsPerSecond);
  std::string error;
  if (!platform::writePng(prefix + "-levels.png", width, height, 3, wav_plots::drawLevelPlot(wav, width, height, marks),
                          &error)) {
    std::fprintf(stderr, "wav_plots: %s\n", error.c_str());
    return 2;
  }
  if (!runSox(argv[1], prefix + "-spectrogram.png", width)) {
    std::fprintf(stderr, "wav_plots: sox could not draw %s-spectrogram.png\n", prefix.c_str());
    return 2;
  }
  std::printf("wrote %s-levels.png and %s-spectrogram.png\n", prefix.c_str(), prefix.c_str());
  printLoudness(wav);
  printMasterFigures(wav);
  return 0;
}
