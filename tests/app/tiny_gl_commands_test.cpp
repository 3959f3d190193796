// The commands that draw, each at the smallest size so the sanitizer build
// can run them: a 64x64 still, a two-frame contact sheet and a six-frame
// capture, each ending with exit code 0 and its file. Labelled "tiny_gl": the
// address-sanitizer build runs these (with leak detection) although it skips
// the other GL tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/run_command.h"

namespace {

struct Case {
  const char* flags;  // after the demo path; FILE is replaced by the output path
  const char* file;
};

const Case kCases[] = {
    {"--still 10 --size 64x64 --out FILE", "still.png"},
    {"--contact 10,200 --size 64x64 --out FILE", "contact.png"},
    {"--capture FILE --size 64x64 --fps 10 --from 0 --to 1", "capture.mp4"},
};

TEST(TinyGlCommands, EachDrawsAndWritesItsFileAndExitsZero) {
  const std::string dir = testing::TempDir() + "tiny_gl_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  for (const Case& c : kCases) {
    std::string flags = c.flags;
    flags.replace(flags.find("FILE"), 4, dir + c.file);
    const testcmd::Result r = testcmd::run("timeout 300 " DEMO_BINARY_DIR "/demo " + flags);
    EXPECT_EQ(r.exitCode, 0) << flags << "\n" << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + c.file) && std::filesystem::file_size(dir + c.file) > 0) << flags;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
