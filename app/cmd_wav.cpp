// --wav FILE [--song SCORE]: renders the song through the render thread (no
// window, no GL), with a progress bar on a terminal, and writes it as a
// 32-bit float stereo WAV of exactly the song's frames. Main thread.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/commands.h"
#include "platform/file_system.h"
#include "platform/program_name.h"
#include "platform/signal_cleanup.h"
#include "player/audio_clock.h"
#include "synth/render_thread.h"
#include "synth/score/song_loader.h"
#include "synth/song.h"
#include "synth/synth_start.h"
#include "synth/voice_workers.h"
#include "synth/wav_export.h"

namespace app {

namespace {

// The carriage return redraws the bar over itself, so the caller must print the closing newline.
// Division rounds down: 250 of 1000 frames gives 10 of 40 marks and 25%. A total of 0 shows a full
// bar instead of dividing by zero.
void drawProgress(int64_t done, int64_t total) {
  const int width = 40;
  const int filled = total > 0 ? static_cast<int>(done * width / total) : width;
  char bar[width + 1];
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = 0;
  std::fprintf(stderr, "\rrendering [%s] %3d%%", bar, total > 0 ? static_cast<int>(done * 100 / total) : 100);
  std::fflush(stderr);
}

}  // namespace

int runWav(const Args& args) {
  if (!checkOutputPath(args, "--wav", ".wav")) return kUsageError;
  // An empty string stands for the built-in song in runWavCommand.
  const std::string song = args.has("--song") ? args.get("--song") : std::string();
  return runWavCommand(args.get("--wav"), song, platform::stderrIsTerminal());
}

// The score is compiled before the output is created, so a bad score never touches the output
// path. Rendering then runs on other threads while this one polls, and the samples are written in
// one go at the end.
int runWavCommand(const std::string& path, const std::string& songSource, bool showProgress) {
  synth::SongBlock song;
  if (songSource.empty()) {
    song = synth::builtinSong();
  } else if (!loadSongFile(songSource, &song)) {
    return kUsageError;
  }
  // Fail on an output that cannot be created before spending the render time.
  platform::OutputFile out;
  if (!createOutput("--wav", path, &out)) return kUsageError;
  platform::testSignalPoint("start");
  const auto start = std::chrono::steady_clock::now();
  // The song is moved into the synth and must not be used after this. An empty string means the
  // start succeeded; otherwise the output file, created above, has to be discarded before
  // returning.
  if (std::string problem = synth::startSynth(std::move(song)); !problem.empty()) {
    platform::discardOutputFile(&out);
    if (songSource.empty())
      std::fprintf(stderr, "%s: built-in song: %s\n", platform::programName(), problem.c_str());
    else
      std::fprintf(stderr, "%s: --song: %s: %s\n", platform::programName(), songSource.c_str(), problem.c_str());
    return kUsageError;
  }
  // A negative length is clamped to 0, because the cast to size_t further down would turn it into
  // a huge byte count.
  const int64_t total = synth::activeSongHeader().totalSamples > 0 ? synth::activeSongHeader().totalSamples : 0;
  while (!synth::renderFinished()) {
    platform::testSignalPoint("work");
    if (showProgress) drawProgress(synth::renderedFrames(), total);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (showProgress) {
    // The last poll may have drawn less than 100%, so the finished bar is drawn once more.
    drawProgress(total, total);
    std::fputc('\n', stderr);
  }
  // Taken before the file is written, so the reported speed covers starting the synth and
  // rendering but not the disk.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::vector<uint8_t> header = synth::wavHeader(total);
  platform::writeOutputFile(&out, header.data(), header.size());
  // Two channels of 4-byte floats: 1000 frames are 8000 bytes. The buffer is read after
  // renderFinished has turned true. Neither write is checked here; a failure comes out at the
  // commit.
  platform::writeOutputFile(&out, synth::songBuffer(), static_cast<size_t>(total) * 2 * sizeof(float));
  if (std::string error; !platform::commitOutputFile(&out, &error)) {
    std::fprintf(stderr, "%s: --wav: %s\n", platform::programName(), error.c_str());
    return kRunFailure;
  }
  // 120 s of audio rendered in 8 s prints as 15.0x.
  const double seconds = static_cast<double>(total) / player::kSampleRate;
  const int threads = synth::synthThreads();
  std::fprintf(stderr,
               "wrote %s: %lld frames, %.1f s of audio rendered in %.2f s (%.1fx real time, %d synth thread%s)\n",
               path.c_str(), static_cast<long long>(total), seconds, wall, wall > 0 ? seconds / wall : 0.0, threads,
               threads == 1 ? "" : "s");
  return 0;
}

}  // namespace app
