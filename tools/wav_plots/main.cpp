// wav_plots: writes PREFIX-levels.png (peak and RMS over time, drawn here) and
// PREFIX-spectrogram.png (drawn by sox, which must be on PATH) for a WAV file.
// Usage: wav_plots FILE.wav PREFIX [WIDTH]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/png_writer.h"
#include "tools/wav_plots/level_plot.h"

namespace {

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
  std::string error;
  if (!platform::writePng(prefix + "-levels.png", width, height, 3, wav_plots::drawLevelPlot(wav, width, height),
                          &error)) {
    std::fprintf(stderr, "wav_plots: %s\n", error.c_str());
    return 2;
  }
  if (!runSox(argv[1], prefix + "-spectrogram.png", width)) {
    std::fprintf(stderr, "wav_plots: sox could not draw %s-spectrogram.png\n", prefix.c_str());
    return 2;
  }
  std::printf("wrote %s-levels.png and %s-spectrogram.png\n", prefix.c_str(), prefix.c_str());
  return 0;
}
