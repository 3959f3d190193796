// The presentation (full screen or --window), --still and --program-source.
#include <cstdio>

#include "app/commands.h"
#include "platform/display.h"
#include "platform/png_writer.h"
#include "player/player.h"
#include "player/programs.h"
#include "player/project_tables.h"

namespace app {

int runPresentation(const Args& args) {
  player::StartOptions options;
  if (args.has("--window")) {
    options.display.mode = platform::DisplayMode::Window;
    if (!parseSize(args, "--window", 1280, 720, &options.display.width, &options.display.height))
      return kUsageError;
  }
  if (args.has("--start") && !parseBeat(args, "--start", &options.startBeat)) return kUsageError;
  options.audio.mute = args.has("--mute");
  if (!platform::displayAvailable()) {
    std::fprintf(stderr,
                 "demo: no display found (DISPLAY and WAYLAND_DISPLAY are unset); headless use: "
                 "demo --still BEAT --out FILE.png\n");
    return 1;
  }
  return player::playerMain(options);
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
