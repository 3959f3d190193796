// Sound banks a user can name that are no plain file: a named pipe nobody
// writes to, a device, a folder, a pipe with a writer. --bank refuses what
// gives no bytes (exit 2, one line, nothing written); DEMO_SOUND_BANK says why
// and plays on with silent samplers; nothing ever waits for a writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(BankInput, NoBankWaitsAndEachIsRefusedOrUsedAsItReads) {
  const std::string dir = scratchFolder("bank");
  const std::string fifo = dir + "f.dls";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = dir + "o.wav";
  const std::string wav = "--wav " + out + " --song " + tinyScore(dir);
  // One sample chunk of two 16-bit samples.
  const std::string bank = R"(printf 'data\004\000\000\000\000\100\000\200')";
  const struct {
    std::string command;  // the program's arguments, or a whole pipeline
    std::string environment;
    int exitCode;
    std::string line;
  } cases[] = {
      {"--bank " + fifo + " " + wav, "", 2, "demo: --bank: '" + fifo + "' is a pipe with no writer (expected FILE"},
      {"--bank /dev/null " + wav, "", 2, "demo: --bank: '/dev/null' is a device with nothing to read"},
      {"--bank " + dir + " " + wav, "", 2, "demo: --bank: '" + dir + "' is a folder"},
      {"--bank " + dir + "none.dls " + wav, "", 2, "' cannot be opened: No such file or directory"},
      {wav, "DEMO_SOUND_BANK=" + fifo, 0,
       "(DEMO_SOUND_BANK), is a pipe with no writer: the sampled instruments are silent"},
      {wav, "DEMO_SOUND_BANK=" + dir + "none.dls", 0,
       "(DEMO_SOUND_BANK), cannot be opened: No such file or directory: the sampled instruments are silent"},
      {"(" + bank + " | " DEMO_BINARY_DIR "/demo --bank /dev/stdin " + wav + ")", "", 0,
       "sound bank: /dev/stdin (--bank), 1 samples"},
  };
  for (const auto& c : cases) {
    std::remove(out.c_str());
    const testcmd::Result r = c.command[0] == '(' ? testcmd::run(c.command, 30) : runDemo(c.command, c.environment);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.command << "\n" << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << c.command << "\nprinted: " << r.output;
    EXPECT_EQ(exists(out), c.exitCode == 0) << c.command;
    if (c.exitCode != 0) {
      EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
  }
}

}  // namespace
}  // namespace robustness
