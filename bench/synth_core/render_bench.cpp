// Render-speed figure: renders a fixture song (64 notes over 30 seconds on the
// built-in patch; a score given as argument; or --builtin for the built-in
// song) through the render thread into
// a WAV file and prints the real-time factor. Peak memory: run it under
// `/usr/bin/time -v`.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/commands.h"

int main(int argc, char** argv) {
  std::string score = argc > 1 ? argv[1] : "";
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  if (score == "--builtin") {
    score.clear();
  } else if (score.empty()) {
    score = (dir / "synth_render_bench.song").string();
    std::ofstream out(score);
    out << "song bpm=105 frames=1323000 tick=64\n";
    for (int a = 0; a < 4; ++a) {
      out << "instrument " << a << " i" << a << "\n";
      for (int k = 0; k < 16; ++k)
        out << "note " << (a * 100 + k * 1200) << " " << (40 + 5 * a + k % 7) << " 100 900\n";
    }
  }
  return app::runWavCommand((dir / "synth_render_bench.wav").string(), score, false);
}
