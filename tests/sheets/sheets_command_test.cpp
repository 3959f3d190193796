// demo --sheets DIR end to end: a run creates a missing DIR and writes one PNG per precalculated
// texture at its size, plus a grey alpha image exactly for the textures whose
// alpha carries data; a run whose render targets cannot be made writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "player/sheet_precalc.h"
#include "tests/support/run_command.h"

namespace {

using testcmd::Result;
using testcmd::runDemo;

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Width and height from a PNG's header; {0, 0} if unreadable.
std::pair<int, int> pngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {0, 0};
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  return {be32(16), be32(20)};
}

TEST(SheetsCommand, WritesEverySheetAtItsSize) {
  std::string parent = testing::TempDir() + "sheets_XXXXXX";
  ASSERT_NE(mkdtemp(parent.data()), nullptr);
  const std::string dir = parent + "/new";  // created by the command
  const Result r = runDemo("--sheets " + dir + " --size 96x64");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Texture sizes by texture number; the lens dirt follows the window size.
  const std::pair<int, int> sizes[15] = {{4096, 4096}, {96, 64},     {1024, 1024}, {1024, 1024}, {2048, 2048},
                                         {2048, 2048}, {2048, 2048}, {2048, 2048}, {512, 512},   {4096, 4096},
                                         {4096, 4096}, {4096, 4096}, {2048, 2048}, {2048, 2048}, {1024, 1024}};
  ASSERT_EQ(player::kSheetTextures.size(), 15u);
  for (const player::SheetTexture& s : player::kSheetTextures) {
    const std::string stem = dir + "/" + std::to_string(s.texture) + "_" + s.name;
    EXPECT_EQ(pngSize(stem + ".png"), sizes[s.texture]) << stem;
    EXPECT_EQ(exists(stem + "_alpha.png"), s.alphaHasData) << stem;
    if (s.alphaHasData) {
      EXPECT_EQ(pngSize(stem + "_alpha.png"), sizes[s.texture]) << stem;
    }
    std::remove((stem + ".png").c_str());
    std::remove((stem + "_alpha.png").c_str());
  }
  rmdir(dir.c_str());
  rmdir(parent.c_str());
}

// Render targets that cannot be made end the run with the targets' one line
// and exit 1, and nothing is drawn or written. A data-segment limit (ulimit
// -d) gets there: the address-space pre-check does not read it, two driver
// threads start well inside 768 MiB, and the sheets' textures alone need
// 1.5 GB at any size.
TEST(SheetsCommand, TargetsThatCannotBeMadeEndWithOneLineAndWriteNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -d";
#endif
  std::string parent = testing::TempDir() + "sheets_XXXXXX";
  ASSERT_NE(mkdtemp(parent.data()), nullptr);
  const std::string dir = parent + "/new";
  const Result r = testcmd::run("ulimit -d " + std::to_string(768 * 1024) + "; " +
                                    testcmd::demoCommand("--sheets " + dir + " --size 64x64", "LP_NUM_THREADS=2"),
                                60);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.output.rfind("demo: --sheets: out of graphics memory for the render targets: 64x64 needs ", 0), 0u)
      << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_FALSE(exists(dir)) << "the folder the run made is left";
  rmdir(dir.c_str());
  rmdir(parent.c_str());
}

}  // namespace
