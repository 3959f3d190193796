// Outputs beside planted files: a link under the old temporary name leaves
// its victim intact, an ordinary file of that name stays, a legal 255-byte
// name works. (Signals while writing: signal_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace robustness
