// demo --plot-keys: a PNG with one chart per track component of the section
// (three charts a row), and bad invocations that exit 2 writing nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "player/project_tables.h"

namespace {

int runDemo(const std::string& arguments) {
  const std::string command = DEMO_BINARY_DIR "/demo " + arguments + " >/dev/null 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from the PNG header, or {0, 0}.
std::pair<int, int> pngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
    return {0, 0};
  auto word = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  return {word(16), word(20)};
}

TEST(PlotKeys, OneChartPerComponent) {
  for (int section : {0, 14, 20}) {
    const std::string out = testing::TempDir() + "plot_keys_" + std::to_string(getpid()) + ".png";
    std::remove(out.c_str());
    ASSERT_EQ(runDemo("--plot-keys " + std::to_string(section) + " --out " + out), 0) << "section " << section;
    int components = 0;
    const int first = player::kSectionTracks[section][0];
    for (int i = 0; i < player::kSectionTracks[section][1]; ++i)
      components += player::kUniformTracks[first + i].components;
    const std::pair<int, int> expected = {3 * 320, (components + 2) / 3 * 150};
    EXPECT_EQ(pngSize(out), expected) << "section " << section;
    std::remove(out.c_str());
  }
}

TEST(PlotKeys, BadInvocationsExitTwoAndWriteNothing) {
  const std::string out = testing::TempDir() + "plot_keys_bad_" + std::to_string(getpid()) + ".png";
  const std::string cases[] = {
      "--plot-keys 24 --out " + out,
      "--plot-keys -1 --out " + out,
      "--plot-keys two --out " + out,
      "--plot-keys 3",
      "--plot-keys 3 --out /nonexistent/x.png",
      "--plot-keys 3 --out " + out + " --size 64x64",
  };
  for (const std::string& arguments : cases) {
    EXPECT_EQ(runDemo(arguments), 2) << arguments;
    struct stat st {};
    EXPECT_NE(stat(out.c_str(), &st), 0) << arguments;
  }
}

}  // namespace
