// The largest legal picture size where memory runs short: one line saying
// what the size needs and exit code 1, not a pile of driver messages and an
// abort. GL (the still's start-up runs until the render targets).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(Memory, ABigStillUnderAnAddressSpaceLimitEndsWithOneLine) {
  const std::string dir = scratchFolder("memory");
  // 4 GB of address space; the render targets for 8192x8192 need 9.8 GB.
  const testcmd::Result r = testcmd::run(
      "ulimit -v 4194304; timeout 120 " DEMO_BINARY_DIR "/demo --still 80 --size 8192x8192 --out " + dir + "big.png");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.output, "demo: out of graphics memory for the render targets: 8192x8192 needs 9.8 GB of textures\n");
  EXPECT_EQ(listFolder(dir), "");
}

}  // namespace
}  // namespace robustness
