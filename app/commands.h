// The program's commands. main() picks the first command whose flag is
// given; each command checks its own flags and returns the exit code.
#pragma once

#include "app/args.h"

namespace app {

struct Command {
  const char* flag;  // nullptr: the default command (the presentation)
  int (*run)(const Args& args);
  // Flags this command accepts besides its own.
  std::vector<std::string> accepts;
};

extern const std::vector<Command> kCommands;

int runPresentation(const Args& args);
int runStill(const Args& args);
int runProgramSource(const Args& args);
int runWav(const Args& args);
int runSheets(const Args& args);
int runPlotKeys(const Args& args);
int runContact(const Args& args);

}  // namespace app
