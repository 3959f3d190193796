// Entry point of the program (build/demo, installed under the product's name):
// parses the flags and runs one command.
#include <cstdio>
#include <new>

#include "app/bank_flag.h"
#include "app/commands.h"
#include "app/help_text.h"
#include "app/synth_threads.h"
#include "platform/display.h"
#include "platform/program_name.h"
#include "player/product_name.h"

int main(int argc, char** argv) {
  using namespace app;
  // Messages name the program as it was run: "demo" in the build, its own name installed.
  platform::setProgramName(argc > 0 ? argv[0] : nullptr);
  Args args;
  if (!parseArgs(argc, argv, &args)) return kUsageError;
  // --help and --version answer whatever else is given.
  if (args.has("--help")) {
    printOut(helpText());
    return stdoutWritten("--help") ? 0 : kRunFailure;
  }
  if (args.has("--version")) {
    printOut(std::string(player::kProductName) + " " + player::kProductVersion + "\n");
    return stdoutWritten("--version") ? 0 : kRunFailure;
  }
  const FlagInfo* command = findCommand(args);
  if (!checkCommandFlags(args, command)) return kUsageError;
  try {
    if (!prepareSoundBank(command, args) || !prepareSynthThreads()) return kUsageError;
    return command ? command->run(args) : runPresentation(args);
  } catch (const std::bad_alloc&) {
    // The process's own buffers (images, the song, a sound bank) did not fit.
    std::fprintf(stderr, "%s: out of memory\n", platform::programName());
    platform::exitProcess(1);
  }
}
