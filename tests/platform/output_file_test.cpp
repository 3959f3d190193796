// Output files: whatever is planted beside the target (a symbolic link to a
// victim under the old temporary name, an ordinary file of that name, a link
// as the target itself) stays as it was, a legal 255-byte name works, and a
// failed write names its cause and leaves only what was there before.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/png_writer.h"
#include "tests/support/scratch_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string folder(const std::string& name) { return testfiles::scratchFolder("output_file", name); }

std::string read(const std::string& path) { return testfiles::readText(path); }

void plant(const std::string& path, const std::string& text) { testfiles::writeText(path, text); }

// Names in the folder, sorted, with symbolic links marked by "->".
std::string listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string() + (e.is_symlink() ? "->" + fs::read_symlink(e.path()).string() : ""));
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& n : names) list += n + " ";
  return list;
}

bool writeWhole(const std::string& path, const std::string& text, std::string* error) {
  OutputFile file;
  if (!createOutputFile(path, &file, error)) return false;
  writeOutputFile(&file, text.data(), text.size());
  return commitOutputFile(&file, error);
}

TEST(OutputFile, PlantedFilesStayAsTheyWereAndTheTargetIsComplete) {
  const std::string longName = std::string(251, 'n') + ".wav";  // 255 bytes, the longest legal name
  const struct {
    const char* name;
    std::string target;
    std::vector<std::pair<std::string, std::string>> links;  // name -> link target
    std::vector<std::string> files;                          // ordinary files, content "keep"
    std::string after;                                       // the folder afterwards
  } cases[] = {
      {"a link to a victim under the old temporary name",
       "z.wav",
       {{"z.wav.part", "victim"}},
       {"victim"},
       "victim z.wav z.wav.part->victim "},
      {"an ordinary file under the old temporary name", "x.wav", {}, {"x.wav.part"}, "x.wav x.wav.part "},
      {"the target itself a link to a victim", "t.wav", {{"t.wav", "victim"}}, {"victim"}, "t.wav victim "},
      {"a 255-byte name", longName, {}, {}, longName + " "},
  };
  for (const auto& c : cases) {
    const std::string dir = folder("planted");
    for (const auto& [name, to] : c.links) fs::create_symlink(to, dir + name);
    for (const std::string& name : c.files) plant(dir + name, "keep");
    std::string error;
    EXPECT_TRUE(writeWhole(dir + c.target, "new content", &error)) << c.name << ": " << error;
    EXPECT_EQ(listing(dir), c.after) << c.name;
    EXPECT_EQ(read(dir + c.target), "new content") << c.name;
    EXPECT_FALSE(fs::is_symlink(dir + c.target)) << c.name;
    for (const std::string& name : c.files) EXPECT_EQ(read(dir + name), "keep") << c.name << ": " << name;
  }
}

TEST(OutputFile, FailuresNameTheCauseAndLeaveNothing) {
  const std::string dir = folder("failures");
  std::string error;
  OutputFile file;
  EXPECT_FALSE(createOutputFile(dir + "missing/x.png", &file, &error));
  EXPECT_EQ(error, "No such file or directory");

  // A write that fails (here past a file-size limit; a full disk takes the
  // same way) is reported by its cause, at commit, for raw bytes and PNGs.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool raw = writeWhole(dir + "raw.wav", std::string(5000, 'x'), &error);
  const std::string rawError = error;
  std::vector<uint8_t> noise(256 * 256 * 3);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
  const bool png = writePng(dir + "image.png", 256, 256, 3, noise, &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(raw);
  EXPECT_EQ(rawError, "cannot write " + dir + "raw.wav: File too large");
  EXPECT_FALSE(png);
  EXPECT_EQ(error, "cannot write " + dir + "image.png: File too large");
  EXPECT_EQ(listing(dir), "");
}

}  // namespace
}  // namespace platform
