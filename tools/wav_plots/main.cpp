// wav_plots: writes PREFIX-levels.png (peak and RMS over time with the
// presentation's section starts marked, drawn here) and PREFIX-spectrogram.png
// (drawn by sox, which must be on PATH) for a WAV file, and prints its loudness
// (libebur128) for the whole file and for each section of the timeline.
// Usage: wav_plots FILE.wav PREFIX [WIDTH]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/png_writer.h"
#include "player/project_tables.h"
#include "tools/wav_plots/level_plot.h"
#include "tools/wav_plots/loudness.h"

namespace {

constexpr double kBeatsPerSecond = 105.0 / 60.0;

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: wav_plots FILE.wav PREFIX [WIDTH]\n");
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
  return 0;
}
