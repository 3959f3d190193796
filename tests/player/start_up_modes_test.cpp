// The serial start-up (programs built one after another, used where contexts
// cannot be shared) and the start-up with build workers must leave the player
// in the same state: every section's frame is bit-identical. GL; each mode
// runs in its own process (tests/player/start_up_frames.cpp).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.h"

namespace {

std::string framesWith(int workers, std::string* header) {
  const testcmd::Result r = testcmd::run(DEMO_BINARY_DIR "/tests/player/start_up_frames " + std::to_string(workers));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t firstLine = r.output.find('\n');
  *header = r.output.substr(0, firstLine);
  return firstLine == std::string::npos ? "" : r.output.substr(firstLine + 1);
}

TEST(StartUpModes, SerialAndWorkerStartUpsDrawBitIdenticalFrames) {
  std::string serialHeader, workerHeader;
  const std::string serial = framesWith(0, &serialHeader);
  const std::string workers = framesWith(3, &workerHeader);
  EXPECT_EQ(serialHeader, "workers 0");
  // The worker run must really have used workers, or it compared serial with serial.
  EXPECT_NE(workerHeader, "workers 0") << workerHeader;
  EXPECT_NE(serial.find("section 23 "), std::string::npos) << serial;
  EXPECT_EQ(serial, workers);
}

}  // namespace
