// Outputs beside planted files: a link under the old temporary name leaves
// its victim intact, an ordinary file of that name stays, a legal 255-byte
// name works; another user's file in a sticky folder is refused before the
// work. (Signals while writing: signal_test.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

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

// In a sticky folder (as /tmp) only a file's owner may replace it: a target
// another user owns is refused before any work, though the file itself is
// writable (the rename at the end would fail). Needs root, to run the
// program as another user.
TEST(OutputPath, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheWork) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const std::string dir = scratchFolder("sticky");
  ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
  const std::string score = tinyScore(dir + "../");
  for (const char* name : {"x.wav", "x.png"}) {
    writeText(dir + name, "root's file");
    ASSERT_EQ(chmod((dir + name).c_str(), 0666), 0);
  }
  for (const std::string& arguments : {"--wav " + dir + "x.wav --song " + score, "--still 10 --out " + dir + "x.png"}) {
    const testcmd::Result r = testcmd::run(
        "exec setpriv --reuid=65534 --regid=65534 --clear-groups " DEMO_BINARY_DIR "/demo " + arguments, 30);
    EXPECT_EQ(r.exitCode, 2) << arguments << "\n" << r.output;
    EXPECT_NE(r.output.find("' belongs to another user in a sticky folder and cannot be replaced"), std::string::npos)
        << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  EXPECT_EQ(listFolder(dir), "x.png\nx.wav\n");
  EXPECT_EQ(readText(dir + "x.wav"), "root's file");
}

}  // namespace
}  // namespace robustness
