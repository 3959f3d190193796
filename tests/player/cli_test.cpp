// The command line around the presentation: no display, a display without
// GL, the help and the program texts. (The table of bad command lines is in
// tests/robustness/command_line_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/args.h"
#include "player/project_tables.h"
#include "tests/support/run_command.h"

namespace {

using testcmd::Result;
using testcmd::runDemo;

TEST(CommandLine, NoDisplayNamesTheHeadlessOptions) {
  const Result r = runDemo("", "-u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
  for (const app::FlagInfo& f : app::kFlags) {
    if (!f.run) continue;
    EXPECT_NE(r.output.find(std::string(f.name) + " "), std::string::npos) << f.name << " not named in: " << r.output;
  }
  EXPECT_NE(r.output.find("--still BEAT --out FILE.png"), std::string::npos) << r.output;
}

// A display without OpenGL: one line says so and the program ends with a
// non-zero code while the synthesizer's render thread is already running.
TEST(CommandLine, NoGlContextEndsWithOneLine) {
  // DISPLAY is set here, unlike in the test above, so the run gets as far as creating the window,
  // where SDL's dummy driver offers no OpenGL. The exact code 1 matters: an abort with the render
  // thread still running would give another value, and 2 is the code for bad arguments.
  const Result r = runDemo("--window 64x64 --mute", "DISPLAY=:0 SDL_VIDEODRIVER=dummy");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("demo: the window could not be created"), std::string::npos) << r.output;
}

// Every flag of the table starts a line of the help, in table order, and
// --help answers even beside other flags.
TEST(CommandLine, HelpListsEveryFlagAndProgramSourcePrintsTheText) {
  for (const char* arguments : {"--help", "--still 10 --help"}) {
    const Result help = runDemo(arguments);
    EXPECT_EQ(help.exitCode, 0) << arguments;
    size_t at = 0;
    for (const app::FlagInfo& f : app::kFlags) {
      const size_t line = help.output.find("\n  " + std::string(f.name), at);
      ASSERT_NE(line, std::string::npos) << f.name << " missing or out of order in: " << help.output;
      const char after = help.output[line + 3 + std::string(f.name).size()];
      EXPECT_TRUE(after == ' ' || after == '\n') << f.name;
      at = line + 1;
    }
  }
  const Result source = runDemo("--program-source " + std::to_string(player::kAntiAliasingProgram));
  EXPECT_EQ(source.exitCode, 0);
  EXPECT_NE(source.output.find("#version 420"), std::string::npos);
}

}  // namespace
