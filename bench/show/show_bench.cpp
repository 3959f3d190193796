// The whole show's figures in one run. Each GL measurement runs in a child
// process of this program (the driver reads its shader cache setting when
// the context opens, and each peak memory figure is one process's own):
// start-up to the first frame at 1280x720 with the shader cache off and on,
// with the programs built serially and on worker threads; frame times of
// every scene at 1280x720 and 640x360; the presentation's peak memory; then
// the whole song rendered as the presentation renders it, with its speed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/synth_threads.h"
#include "bench/show/frame_log.h"
#include "bench/show/show_runs.h"
#include "player/program_builds.h"
#include "player/song_feed.h"

namespace {

// Runs this program again with `args`, the shader cache off or on; prints
// the child's peak resident memory. Returns whether it succeeded.
bool runChild(const std::vector<std::string>& args, bool cacheOff) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (cacheOff)
      setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    else
      unsetenv("MESA_SHADER_CACHE_DISABLE");
    std::vector<char*> argv;
    static char self[] = "show_bench";
    argv.push_back(self);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  std::printf("    peak resident memory %.0f MiB\n", usage.ru_maxrss / 1024.0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int child(int argc, char** argv) {
  const std::string what = argv[2];
  if (what == "start-up" && argc == 4) return showbench::runStartUp(std::atoi(argv[3]));
  if (what == "frames" && argc == 5) return showbench::runFrames(std::atoi(argv[3]), std::atoi(argv[4]));
  if (what == "presentation") return showbench::runPresentation();
  if (what == "ahead" && argc == 4)
    return app::prepareSynthThreads() ? showbench::runRenderAhead(std::atof(argv[3])) : 2;
  if (what == "hashes" && argc >= 5) {
    std::vector<float> beats;
    for (int i = 4; i < argc; ++i) beats.push_back(static_cast<float>(std::atof(argv[i])));
    return showbench::runFrameHashes(std::atoi(argv[3]), beats);
  }
  if (what == "passes" && argc == 6)
    return showbench::runPasses(static_cast<float>(std::atof(argv[3])), std::atoi(argv[4]), std::atoi(argv[5]));
  std::fprintf(stderr, "show_bench: unknown child run\n");
  return 2;
}

void renderSong() {
  using Clock = std::chrono::steady_clock;
  int64_t renderStartNs = 0;
  const Clock::time_point t0 = Clock::now();
  const player::SongFeed feed = player::startSong(nullptr, &renderStartNs);
  while (feed.rendered && static_cast<uint64_t>(feed.rendered()) < feed.totalFrames)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const double audio = feed.totalFrames / 44100.0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("song: %.1f s of audio rendered in %.2f s on the render thread: %.1fx real time\n", audio, seconds,
              audio / seconds);
  std::printf("    peak resident memory %.0f MiB\n", usage.ru_maxrss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--frame-log") == 0) return showbench::summariseFrameLog(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr,
                 "usage: show_bench  (or show_bench --child passes BEAT WIDTH HEIGHT: each pass's time;\n"
                 "                    show_bench --child ahead SECONDS: how far the song is rendered ahead;\n"
                 "                    show_bench --child hashes WORKERS BEAT...: a hash of each frame;\n"
                 "                    show_bench --frame-log FILE: frame rates, scales and scene cuts of a\n"
                 "                    presentation run with DEMO_FRAME_LOG=FILE, see bench/show/window_show)\n");
    return 2;
  }
  bool ok = true;
  const std::string workers = std::to_string(player::defaultBuildWorkers());
  for (bool cacheOff : {true, false})
    for (const std::string& w : {std::string("0"), workers}) {
      std::printf("start-up, shader cache %s:\n", cacheOff ? "off" : "on");
      ok = runChild({"--child", "start-up", w}, cacheOff) && ok;
    }
  // The shader cache off: a scene's first frame then shows the code generation.
  for (const auto& size : {std::make_pair(1280, 720), std::make_pair(640, 360)}) {
    std::printf("frames at %dx%d, shader cache off, one frame per beat after the scene's first frame:\n", size.first,
                size.second);
    ok = runChild({"--child", "frames", std::to_string(size.first), std::to_string(size.second)}, true) && ok;
  }
  std::printf("presentation (song rendering, start-up, frames of every scene at 1280x720):\n");
  ok = runChild({"--child", "presentation"}, false) && ok;
  renderSong();
  return ok ? 0 : 1;
}
