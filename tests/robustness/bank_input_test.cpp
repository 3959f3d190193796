// Sound banks and scores a user can name that are no plain file: a named
// pipe nobody writes to, a device, a folder, a pipe with a writer, a pipe
// whose writer stays silent. --bank refuses what gives no bytes (exit 2, one
// line, nothing written); DEMO_SOUND_BANK says why and plays on with silent
// samplers, and waits for a silent writer no more than a second; a pipe named
// by --bank or --song is waited for, saying so after a second, and Ctrl-C
// ends that wait at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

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

// A named pipe with a writer (this test) that writes nothing.
struct SilentPipe {
  explicit SilentPipe(const std::string& path) : path(path) {
    mkfifo(path.c_str(), 0600);
    fd = open(path.c_str(), O_RDWR);  // a writer that never blocks on the open
  }
  ~SilentPipe() { close(fd); }
  std::string path;
  int fd = -1;
};

TEST(BankInput, TheEnvironmentsSilentPipeIsGivenUpAfterASecond) {
  const std::string dir = scratchFolder("silent_bank");
  const SilentPipe pipe(dir + "bank.dls");
  const auto start = std::chrono::steady_clock::now();
  const testcmd::Result r =
      runDemo("--wav " + dir + "o.wav --song " + tinyScore(dir + "../"), "DEMO_SOUND_BANK=" + pipe.path);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("(DEMO_SOUND_BANK), is a pipe whose writer gave no data for a second: the sampled "
                          "instruments are silent\n"),
            std::string::npos)
      << r.output;
  EXPECT_LT(seconds, 10.0);
  EXPECT_TRUE(exists(dir + "o.wav"));
}

TEST(BankInput, APipeOnTheCommandLineIsWaitedForAndCtrlCEndsTheWait) {
  const std::string dir = scratchFolder("waited_input");
  const SilentPipe pipe(dir + "input");
  const std::string score = tinyScore(dir + "../");
  const struct {
    std::string arguments;
    std::string line;
  } cases[] = {
      {"--bank " + pipe.path + " --wav " + dir + "o.wav --song " + score,
       "demo: --bank: waiting for data on " + pipe.path + "\n"},
      {"--wav " + dir + "o.wav --song " + pipe.path, "demo: --song: waiting for data on " + pipe.path + "\n"},
      {"--capture " + dir + "o.mkv --lossless --song " + pipe.path,
       "demo: --song: waiting for data on " + pipe.path + "\n"},
  };
  for (const auto& c : cases) {
    const testcmd::Running running = testcmd::startCommand(testcmd::demoCommand(c.arguments));
    std::string output;
    for (int i = 0; i < 100 && output.find(c.line) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      output = testcmd::outputSoFar(running);
    }
    EXPECT_EQ(output, c.line) << c.arguments;
    kill(running.pid, SIGINT);
    const auto interrupted = std::chrono::steady_clock::now();
    const testcmd::Result r = testcmd::finishCommand(running, 30);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - interrupted).count();
    EXPECT_EQ(r.signal, SIGINT) << c.arguments << "\n" << r.output;
    EXPECT_LT(seconds, 1.0) << c.arguments;
    EXPECT_EQ(listFolder(dir), "input\n") << c.arguments;
  }
}

}  // namespace
}  // namespace robustness
