// Command-line errors: each bad invocation exits with code 2, prints one
// line naming the flag and the accepted form, and writes no output file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/args.h"

namespace {

struct Result {
  int exitCode;
  std::string output;
};

Result runDemo(const std::string& arguments, const std::string& environment = "") {
  static int run = 0;
  const std::string log =
      testing::TempDir() + "cli_test_" + std::to_string(getpid()) + "_" + std::to_string(run++) + ".txt";
  const std::string command =
      environment + " " + DEMO_BINARY_DIR "/demo " + arguments + " >" + log + " 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(CommandLine, BadInvocationsExitTwoWithAMessageAndWriteNothing) {
  const std::string out = testing::TempDir() + "cli_still_" + std::to_string(getpid()) + ".png";
  const std::string video = testing::TempDir() + "cli_capture_" + std::to_string(getpid()) + ".mp4";
  const std::string master = testing::TempDir() + "cli_capture_" + std::to_string(getpid()) + ".mkv";
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--bogus", "unknown argument '--bogus'"},
      {"--still", "--still: needs a value"},
      {"--still -1 --out " + out, "--still: '-1' is out of range (expected BEAT"},
      {"--still abc --out " + out, "--still: 'abc' is not a number"},
      {"--still nan --out " + out, "--still: 'nan' is not a number"},
      {"--still 0x10 --out " + out, "--still: '0x10' is not a number"},
      {"--still 440 --out " + out, "--still: '440' is out of range"},
      {"--still 10", "--out: an output file is required"},
      {"--still 10 --out /nonexistent-folder/x.png", "--out: folder '/nonexistent-folder' does not exist"},
      {"--still 10 --out " + testing::TempDir() + "x.txt", "does not end in .png"},
      {"--still 10 --out " + out + " --size 63x100", "--size: '63x100' is out of range (expected WxH"},
      {"--still 10 --out " + out + " --size 9000x100", "--size: '9000x100' is out of range"},
      {"--still 10 --out " + out + " --size 100", "--size: '100' is not a size"},
      {"--still 10 --out " + out + " --size 100x-5", "--size: '100x-5' is not a size"},
      {"--still 10 --out " + out + " --size 640xx360", "--size: '640xx360' is not a size"},
      {"--still ' 10' --out " + out, "--still: ' 10' is not a number"},
      {"--program-source ' 5'", "--program-source: ' 5' is not an integer"},
      {"--still 10 --out " + out + " --window", "--window: cannot be used with --still"},
      {"--window 10x10", "--window: '10x10' is out of range"},
      {"--program-source 47", "--program-source: '47' is out of range (expected N, an integer 0..46)"},
      {"--program-source x", "--program-source: 'x' is not an integer"},
      {"--still 5 --still 6 --out " + out, "--still: given twice"},
      {"--capture " + video + " --lossless", "--capture: '" + video + "' does not end in .mkv"},
      {"--capture " + master, "--capture: '" + master + "' does not end in .mp4"},
      {"--capture /nonexistent-folder/x.mp4", "--capture: folder '/nonexistent-folder' does not exist"},
      {"--capture " + video + " --fps 0", "--fps: '0' is out of range (expected N, an integer 1..240)"},
      {"--capture " + video + " --fps 30.5", "--fps: '30.5' is not an integer"},
      {"--capture " + video + " --crf 52", "--crf: '52' is out of range"},
      {"--capture " + master + " --lossless --crf 10", "--crf: cannot be used with --lossless"},
      {"--capture " + video + " --size 321x180", "--size: '321x180' must have even sides for H.264"},
      {"--capture " + video + " --from 8 --to 4", "--to: '4' is not after --from"},
      {"--capture " + video + " --from 440", "--from: '440' is out of range"},
      {"--capture " + video + " --to 440.5",
       "--to: '440.5' is out of range (expected BEAT, a number with 0 < BEAT <= 440"},
      {"--capture " + video + " --out " + out, "--out: cannot be used with --capture"},
      {"--fps 30", "--fps: cannot be used without a command flag"},
      {"--lossless --window", "--lossless: cannot be used without a command flag"},
      {"--render-scale 0.05", "--render-scale: '0.05' is out of range (expected S, a number 0.1..1, or auto"},
      {"--window --render-scale 1.5", "--render-scale: '1.5' is out of range"},
      {"--render-scale half", "--render-scale: 'half' is not a number"},
      {"--still 10 --out " + out + " --render-scale 0.5", "--render-scale: cannot be used with --still"},
  };
  for (const auto& c : cases) {
    for (const std::string& file : {out, video, master}) std::remove(file.c_str());
    const Result r = runDemo(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\nprinted: " << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
    for (const std::string& file : {out, video, video + ".part", master, master + ".part"})
      EXPECT_FALSE(exists(file)) << c.arguments;
  }
}

TEST(CommandLine, NoDisplayNamesTheHeadlessOptions) {
  const Result r = runDemo("", "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
  for (const app::FlagInfo& f : app::kFlags) {
    if (!f.run) continue;
    EXPECT_NE(r.output.find(std::string(f.name) + " "), std::string::npos) << f.name << " not named in: " << r.output;
  }
  EXPECT_NE(r.output.find("--still BEAT --out FILE.png"), std::string::npos) << r.output;
}

// A display without OpenGL: one line says so and the program ends with a
// non-zero code while the synthesizer's render thread is already running.
TEST(CommandLine, NoGlContextEndsWithOneLine) {
  const Result r = runDemo("--window 64x64 --mute", "DISPLAY=:0 SDL_VIDEODRIVER=dummy");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("demo: the window could not be created"), std::string::npos) << r.output;
}

// Every flag of the table starts a line of the help, in table order, and
// --help answers even beside other flags.
TEST(CommandLine, HelpListsEveryFlagAndProgramSourcePrintsTheText) {
  for (const char* arguments : {"--help", "--still 10 --help"}) {
    const Result help = runDemo(arguments);
    EXPECT_EQ(help.exitCode, 0) << arguments;
    size_t at = 0;
    for (const app::FlagInfo& f : app::kFlags) {
      const size_t line = help.output.find("\n  " + std::string(f.name), at);
      ASSERT_NE(line, std::string::npos) << f.name << " missing or out of order in: " << help.output;
      const char after = help.output[line + 3 + std::string(f.name).size()];
      EXPECT_TRUE(after == ' ' || after == '\n') << f.name;
      at = line + 1;
    }
  }
  const Result source = runDemo("--program-source 18");
  EXPECT_EQ(source.exitCode, 0);
  EXPECT_NE(source.output.find("#version 420"), std::string::npos);
}
