// Hostile command lines: empty values, numbers at the edge of single
// precision, names that are only an extension, files where folders belong,
// a folder as a score. Each is refused before any work with one line naming
// the flag and what is wrong (exit 2), and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(CommandLine, EmptyAndOddValuesAreRefusedWithTheirReason) {
  const std::string dir = scratchFolder("command_line");
  const std::string wav = dir + "x.wav", png = dir + "x.png";
  const struct {
    std::string arguments;
    std::string line;
  } cases[] = {
      {"--still 10 --out " + png + " --size ''", "demo: --size: the value is empty (expected WxH"},
      {"--contact 10,20 --out " + png + " --size ''", "demo: --size: the value is empty"},
      {"--wav " + wav + " --song ''", "demo: --song: the value is empty (expected FILE"},
      {"--window '' --mute", "demo: --window: the value is empty"},
      {"--wav " + wav + " --bank ''", "demo: --bank: the value is empty"},
      {"--wav ''", "demo: --wav: the value is empty"},
      {"--still '' --out " + png, "demo: --still: the value is empty"},
      {"--still 439.999999 --out " + png, "'439.999999' is out of range (it is 440 in single precision)"},
      {"--capture " + dir + "v.mp4 --from 439.99999", "--from: '439.99999' is out of range (it is 440 in single"},
      {"--still 1e-50 --out " + png, "'1e-50' is out of range (too small for a single-precision number)"},
      {"--start 1e999 --window 64x64", "'1e999' is out of range (too large for a single-precision number)"},
      {"--still 10 --out " + dir + ".png", "demo: --out: '" + dir + ".png' has no name before .png"},
      {"--still 10 --out /etc/passwd/x.png", "demo: --out: '/etc/passwd' is a file, not a folder"},
      {"--wav " + wav + " --song " + dir, "demo: --song: '" + dir + "' is a folder (expected FILE"},
  };
  for (const auto& c : cases) {
    const testcmd::Result r = runDemo(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << c.arguments << "\nprinted: " << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_EQ(listFolder(dir), "") << c.arguments;
  }
}

// A score's errors name the flag and the file, escape what they echo and
// stop after 20 with the count of the rest.
TEST(CommandLine, ScoreErrorsCarryTheProgramsPrefix) {
  const std::string dir = scratchFolder("score_errors");
  std::string score = "song bpm=105 frames=1000 tick=64\ninstrument 0 a\n";
  score += std::string("note 0 36\0 100 24\n", 18);
  for (int i = 0; i < 30; ++i) score += "bend 0\n";
  writeText(dir + "bad.song", score);
  const testcmd::Result r = runDemo("--wav " + dir + "x.wav --song " + dir + "bad.song");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(r.output.find("demo: --song: " + dir + "bad.song:3: note must be an integer, not '36\\x00'\n"), 0u)
      << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 21) << r.output;
  EXPECT_NE(r.output.find("\ndemo: --song: " + dir + "bad.song: 11 more errors not listed\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(listFolder(dir), "bad.song\n");
}

}  // namespace
}  // namespace robustness
