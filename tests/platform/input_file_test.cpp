// readInputFile on the kinds of file a user can name as an input: it returns
// at once for a named pipe nobody writes to, reads a pipe with a live writer
// to its end, and keeps to its byte limit.
#include "platform/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace platform {
namespace {

std::string scratch(const std::string& name) {
  const std::string path = testing::TempDir() + "input_file_" + std::to_string(getpid()) + "_" + name;
  std::remove(path.c_str());
  return path;
}

std::string writeFile(const std::string& name, const std::string& content) {
  const std::string path = scratch(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
  return path;
}

std::string text(const InputFile& file) { return std::string(file.bytes.begin(), file.bytes.end()); }

TEST(InputFile, EachKindOfFileGivesItsStateAtOnce) {
  const std::string fifo = scratch("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string path;
    InputState state;
    const char* reason;
    std::string bytes;
  } cases[] = {
      {"regular", writeFile("regular", "data1234"), InputState::kRead, "", "data1234"},
      {"empty regular", writeFile("empty", ""), InputState::kRead, "", ""},
      {"missing", scratch("missing"), InputState::kCannotOpen, "No such file or directory", ""},
      {"folder", testing::TempDir(), InputState::kFolder, "is a folder", ""},
      {"pipe without a writer", fifo, InputState::kNoData, "is a pipe with no writer", ""},
      {"device without data", "/dev/null", InputState::kNoData, "is a device with nothing to read", ""},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const InputFile file = readInputFile(c.path, 1 << 20);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name << " must not wait";
    EXPECT_EQ(file.state, c.state) << c.name;
    EXPECT_EQ(file.reason, c.reason) << c.name;
    EXPECT_EQ(text(file), c.bytes) << c.name;
  }
  std::remove(fifo.c_str());
}

TEST(InputFile, APipeWithALiveWriterIsReadToItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The writer starts late and writes in two parts, as a slow producer
  // behind process substitution (demo --bank <(...)) would.
  std::thread writer([fd = fds[1]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(write(fd, "RIFF", 4), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(write(fd, "data", 4), 4);
    close(fd);
  });
  const InputFile file = readInputFile("/dev/fd/" + std::to_string(fds[0]), 1 << 20);
  writer.join();
  close(fds[0]);
  EXPECT_EQ(file.state, InputState::kRead);
  EXPECT_EQ(text(file), "RIFFdata");
}

TEST(InputFile, ReadsNoMoreThanTheLimit) {
  EXPECT_EQ(text(readInputFile(writeFile("long", "0123456789"), 4)), "0123");
  EXPECT_EQ(readInputFile("/dev/zero", 100000).bytes.size(), 100000u) << "an endless device stops at the limit";
}

}  // namespace
}  // namespace platform
