// Odd environments: a display variable that names no server must not give an
// invisible run through SDL's offscreen driver; the program refuses at once
// with the no-display line (exit 1) naming the headless commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(Environment, NoReachableDisplayIsRefusedWithTheHeadlessCommands) {
  const struct {
    const char* environment;
    const char* line;
  } cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "demo: no display found (DISPLAY and WAYLAND_DISPLAY"},
      // No X server listens on display 987.
      {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:987", "demo: no display could be reached at DISPLAY=:987"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"", "--window", "--window 320x200 --mute"}) {
      const testcmd::Result r = runDemo(command, c.environment);
      EXPECT_EQ(r.exitCode, 1) << c.environment << " demo " << command << "\n" << r.output;
      EXPECT_NE(r.output.find(c.line), std::string::npos) << c.environment << "\nprinted: " << r.output;
      for (const char* flag : {"--still", "--contact", "--sheets", "--plot-keys", "--wav", "--capture"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag << " not named in: " << r.output;
      EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
  }
}

}  // namespace
}  // namespace robustness
