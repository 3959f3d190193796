// Ctrl-C or SIGTERM while a still is being made (its temporary output file
// already exists): the file is removed and the exit code is the shell's
// 128 + signal. The signal comes before the GL start-up, so no GL is needed.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

TEST(StillSignal, InterruptedStillsLeaveNoFile) {
  for (int signal : {SIGINT, SIGTERM}) {
    const std::string dir = scratchFolder("still_signal_" + std::to_string(signal));
    std::string output;
    const int code = signalWhileWriting("--still 300 --size 640x360 --out " + dir + "s.png", dir, signal, &output);
    EXPECT_EQ(code, 128 + signal) << output;
    EXPECT_EQ(listFolder(dir), "") << "signal " << signal;
    EXPECT_NE(output.find("demo: interrupted; " + dir + "s.png was not written"), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace robustness
