// The presentation (full screen or --window), --still and --program-source.
#include <cstdio>
#include <memory>

#include "app/commands.h"
#include "app/help_text.h"
#include "platform/display.h"
#include "platform/png_writer.h"
#include "player/player.h"
#include "player/programs.h"
#include "player/project_tables.h"
#include "synth/score/song_loader.h"

namespace app {

int runPresentation(const Args& args) {
  player::StartOptions options;
  if (args.has("--window")) {
    options.display.mode = platform::DisplayMode::Window;
    if (!parseSize(args, "--window", 1280, 720, &options.display.width, &options.display.height)) return kUsageError;
  }
  if (args.has("--start") && !parseBeat(args, "--start", &options.startBeat)) return kUsageError;
  options.audio.mute = args.has("--mute");
  // A bad score stops here, before any window opens.
  if (!loadSongFlag(args, &options.song)) return kUsageError;
  if (!platform::displayAvailable()) {
    std::fprintf(stderr, "demo: no display found (DISPLAY and WAYLAND_DISPLAY are unset); headless use: demo %s\n",
                 commandUsages().c_str());
    return 1;
  }
  player::playerMain(options);
}

bool loadSongFlag(const Args& args, std::shared_ptr<synth::SongBlock>* song) {
  if (!args.has("--song")) return true;
  auto block = std::make_shared<synth::SongBlock>();
  std::string errors;
  if (!synth::loadSongSource(args.get("--song"), block.get(), &errors)) {
    std::fprintf(stderr, "%s", errors.c_str());
    if (!errors.empty() && errors.back() != '\n') std::fputc('\n', stderr);
    return false;
  }
  *song = block;
  return true;
}

int runStill(const Args& args) {
  float beat = 0.0f;
  int width = 0, height = 0;
  if (!parseBeat(args, "--still", &beat)) return kUsageError;
  if (!checkOutputPath(args, "--out", ".png")) return kUsageError;
  if (!parseSize(args, "--size", 1280, 720, &width, &height)) return kUsageError;
  std::vector<uint8_t> rgb;
  std::string error;
  if (!player::renderStill(beat, width, height, &rgb, &error) ||
      !platform::writePng(args.get("--out"), width, height, 3, rgb, &error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    platform::exitProcess(1);
  }
  platform::exitProcess(0);
}

int runProgramSource(const Args& args) {
  int program = 0;
  if (!parseInt(args, "--program-source", 0, player::kProgramCount - 1, &program)) return kUsageError;
  const std::string source = player::programSource(program);
  std::fwrite(source.data(), 1, source.size(), stdout);
  return 0;
}

}  // namespace app
