// Outputs beside planted files: a link under the old temporary name leaves
// its victim intact, an ordinary file of that name stays, a legal 255-byte
// name works; and Ctrl-C or SIGTERM while --wav or --still works removes the
// temporary file (exit 130 or 143).
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(OutputPath, PlantedFilesStayAndLongNamesWork) {
  const std::string dir = scratchFolder("output_path");
  const std::string score = tinyScore(dir + "../");
  writeText(dir + "victim", "victim's data");
  ASSERT_EQ(symlink("victim", (dir + "z.wav.part").c_str()), 0);
  writeText(dir + "x.wav.part", "someone's file");
  const std::string longName = std::string(251, 'w') + ".wav";
  for (const std::string& name : {std::string("z.wav"), std::string("x.wav"), longName}) {
    const testcmd::Result r = runDemo("--wav " + dir + name + " --song " + score);
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.output;
    EXPECT_EQ(readText(dir + name).size(), 58u + 1000 * 8) << name;
  }
  EXPECT_EQ(readText(dir + "victim"), "victim's data");
  EXPECT_EQ(readText(dir + "x.wav.part"), "someone's file");
  EXPECT_EQ(listFolder(dir), "victim\n" + longName + "\nx.wav\nx.wav.part\nz.wav\nz.wav.part\n");
}

// The signal comes while the temporary file exists: during the song's render
// for --wav (many seconds), before the GL start-up for --still.
TEST(OutputPath, AnInterruptedCommandLeavesNoFile) {
  for (const char* command : {"--wav", "--still"}) {
    for (int signal : {SIGINT, SIGTERM}) {
      const std::string dir = scratchFolder(std::string("signal_") + (command + 2) + std::to_string(signal));
      const std::string out = dir + (command == std::string("--wav") ? "song.wav" : "still.png");
      const std::string arguments = command == std::string("--wav") ? "--wav " + out : "--still 300 --out " + out;
      std::string output;
      EXPECT_EQ(signalWhileWriting(arguments, dir, signal, &output), 128 + signal) << arguments << "\n" << output;
      EXPECT_EQ(listFolder(dir), "") << arguments << ", signal " << signal;
      EXPECT_NE(output.find("demo: interrupted; " + out + " was not written"), std::string::npos) << output;
    }
  }
}

}  // namespace
}  // namespace robustness
