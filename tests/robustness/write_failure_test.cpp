// A write that fails while the output is being written (here past a
// file-size limit; a full disk takes the same way, with "No space left on
// device"): one line naming the file and the cause, exit code 1 for the WAV
// and the PNG paths alike, and nothing left in the folder; and a full stdout.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(WriteFailure, TheCauseIsNamedAndNothingIsLeft) {
  const std::string dir = scratchFolder("write_failure");
  const std::string score = tinyScore(dir + "../");
  const struct {
    std::string arguments;
    std::string line;
  } cases[] = {
      {"--wav " + dir + "x.wav --song " + score, "demo: --wav: cannot write " + dir + "x.wav: File too large\n"},
      {"--plot-keys 3 --out " + dir + "k.png", "demo: --plot-keys: cannot write " + dir + "k.png: File too large\n"},
  };
  for (const auto& c : cases) {
    // A 4 KB file-size limit; SIGXFSZ ignored, so the write fails with EFBIG.
    const testcmd::Result r = testcmd::run("trap '' XFSZ; ulimit -f 4; " + testcmd::demoCommand(c.arguments), 30);
    EXPECT_EQ(r.exitCode, 1) << c.arguments;
    EXPECT_EQ(withoutBankLine(r.output), c.line) << c.arguments;
    EXPECT_EQ(listFolder(dir), "") << c.arguments;
  }
}

// What a command prints on stdout is checked as well: a full disk behind
// stdout is a failure (exit 1, one line on stderr), not a silent success.
TEST(WriteFailure, AFullStdoutIsAFailure) {
  for (const char* flag : {"--program-source 3", "--help", "--version"}) {
    const testcmd::Result r = testcmd::run(testcmd::demoCommand(flag) + " 2>&1 >/dev/full", 30);
    const std::string name = std::string(flag).substr(0, std::string(flag).find(' '));
    EXPECT_EQ(r.exitCode, 1) << flag << "\n" << r.output;
    EXPECT_EQ(r.output, "demo: " + name + ": cannot write to stdout: No space left on device\n") << flag;
  }
}

}  // namespace
}  // namespace robustness
