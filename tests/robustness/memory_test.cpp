// The largest legal picture size where memory runs short: one line saying
// what the size needs and exit code 1, not a pile of driver messages and an
// abort, and no file written. GL (each command runs until the render targets).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(Memory, ABigPictureUnderAnAddressSpaceLimitEndsWithOneLineAndNoFile) {
  // The still's start-up and the sheets' own preparation each create the targets.
  const char* const commands[] = {"--still 80 --out big.png", "--sheets sheets"};
  for (const char* command : commands) {
    const std::string dir = scratchFolder("memory");
    // 4 GB of address space; the render targets for 8192x8192 need 9.8 GB.
    const testcmd::Result r = testcmd::run(
        "cd " + dir + " && ulimit -v 4194304; timeout 120 " DEMO_BINARY_DIR "/demo --size 8192x8192 " + command);
    EXPECT_EQ(r.exitCode, 1) << command << "\n" << r.output;
    EXPECT_EQ(r.output, "demo: out of graphics memory for the render targets: 8192x8192 needs 9.8 GB of textures\n")
        << command;
    // --sheets creates its folder before any work; it must stay empty.
    const std::string left = listFolder(dir);
    EXPECT_TRUE(left == "" || left == "sheets\n") << command << " left " << left;
    if (left == "sheets\n") {
      EXPECT_EQ(listFolder(dir + "sheets/"), "") << command;
    }
  }
}

}  // namespace
}  // namespace robustness
