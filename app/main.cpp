// Entry point of build/demo: parses the flags and runs one command.
#include <cstdio>
#include <new>

#include "app/bank_flag.h"
#include "app/commands.h"
#include "platform/display.h"

namespace app {

const std::vector<Command> kCommands = {
    {"--still", runStill, {"--out", "--size"}},
    {"--program-source", runProgramSource, {}},
    {"--sheets", runSheets, {"--size"}},
    {"--plot-keys", runPlotKeys, {"--out"}},
    {"--contact", runContact, {"--out", "--size"}},
    {"--wav", runWav, {"--song", "--bank"}},
    {"--capture", runCapture, {"--fps", "--size", "--from", "--to", "--crf", "--lossless", "--song", "--bank"}},
    {nullptr, runPresentation, {"--window", "--start", "--mute", "--song", "--bank"}},
};

}  // namespace app

int main(int argc, char** argv) {
  using namespace app;
  Args args;
  if (!parseArgs(argc, argv, &args)) return kUsageError;
  if (args.has("--help")) {
    printHelp();
    return 0;
  }
  if (args.has("--version")) {
    std::printf("demo %s\n", DEMO_VERSION);
    return 0;
  }
  for (const Command& command : kCommands) {
    if (command.flag && !args.has(command.flag)) continue;
    for (const auto& [flag, value] : args.values) {
      if (command.flag && flag == command.flag) continue;
      bool accepted = false;
      for (const std::string& a : command.accepts) accepted = accepted || a == flag;
      if (!accepted) {
        const std::string with = command.flag ? std::string("with ") + command.flag : "without a command flag";
        return usageError(flag, "cannot be used " + with);
      }
    }
    try {
      if (!prepareSoundBank(command, args)) return kUsageError;
      return command.run(args);
    } catch (const std::bad_alloc&) {
      // The process's own buffers (images, the song, a sound bank) did not fit.
      std::fprintf(stderr, "demo: out of memory\n");
      platform::exitProcess(1);
    }
  }
  return 0;
}
