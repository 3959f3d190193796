// Address-space limits too small for a size: every GL command refuses before
// the driver runs, with one line saying what the size needs and what the
// limit allows (exit 1), and leaves no file. No GL is reached.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(Memory, ALimitBelowWhatTheSizeNeedsEndsWithOneLineBeforeTheDriver) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-sanitizer build maps terabytes of shadow memory: it cannot start under ulimit -v";
#endif
  const std::string dir = scratchFolder("memory");
  const struct {
    std::string arguments;
    int limitMb;  // ulimit -v, in MiB
    std::string line;
  } cases[] = {
      {"--still 80 --size 1280x720 --out " + dir + "a.png", 2048,
       "demo: --still: too little address space: 1280x720 needs about "},
      // 8192x8192 needs 9.8 GB of textures alone.
      {"--still 80 --size 8192x8192 --out " + dir + "b.png", 4096,
       "demo: --still: too little address space: 8192x8192 needs about "},
      {"--contact 1,2 --size 64x64 --out " + dir + "c.png", 512, "demo: --contact: too little address space: 64x64"},
      {"--capture " + dir + "d.mkv --lossless --size 64x64 --to 1", 1024, "demo: --capture: too little address space"},
      // --sheets creates its folder before any work, and removes it again.
      {"--sheets " + dir + "sheets --size 8192x8192", 4096, "demo: --sheets: too little address space: 8192x8192"},
  };
  for (const auto& c : cases) {
    const testcmd::Result r =
        testcmd::run("ulimit -v " + std::to_string(c.limitMb * 1024) + "; " + testcmd::demoCommand(c.arguments), 60);
    const std::string output = withoutBankLine(r.output);
    EXPECT_EQ(r.exitCode, 1) << c.arguments << "\n" << r.output;
    EXPECT_EQ(output.find(c.line), 0u) << c.arguments << "\nprinted: " << r.output;
    EXPECT_NE(output.find("), ulimit -v allows "), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(listFolder(dir), "") << c.arguments;
  }
}

}  // namespace
}  // namespace robustness
