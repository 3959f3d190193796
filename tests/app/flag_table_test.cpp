// The one flag table: the README's flag table is the one generated from it,
// every command it names exists, and the parser accepts an option exactly
// with the commands the table gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "app/args.h"
#include "app/help_text.h"

namespace app {
namespace {

// Compares the README text between two marker comments with what flagTableMarkdown() returns,
// checks the rows of kFlags against each other, and sends sample command lines through parsing and
// the command check. The README is read at run time from the source directory compiled into the
// test. The tests share no changing state and can run in any order.
const char* const kReadme = DEMO_SOURCE_DIR "/README.md";
// Only the start of the opening marker, so the rest of that comment can be reworded without
// breaking the search.
const std::string kBegin = "<!-- Generated from the flag table";
const std::string kEnd = "<!-- end of the generated flag table -->";

// With DEMO_UPDATE_README=1 the table in the README is rewritten instead.
TEST(FlagTable, TheReadmeTableIsGeneratedFromIt) {
  std::ifstream in(kReadme);
  std::stringstream text;
  text << in.rdbuf();
  std::string readme = text.str();
  const size_t begin = readme.find(kBegin);
  ASSERT_NE(begin, std::string::npos) << "no generated flag table in " << kReadme;
  // Skips the remainder of the opening marker; 4 is the length of the closing characters with
  // their newline, so the table starts on the next line.
  const size_t tableStart = readme.find("-->\n", begin) + 4;
  const size_t end = readme.find(kEnd, tableStart);
  ASSERT_NE(end, std::string::npos);
  const std::string expected = flagTableMarkdown() + "\n";  // a blank line ends the table
  const char* update = std::getenv("DEMO_UPDATE_README");
  if (update && std::string(update) == "1") {
    // Both markers lie outside the replaced range, so a later run finds them again.
    readme.replace(tableStart, end - tableStart, expected);
    std::ofstream(kReadme) << readme;
    // Nothing was compared in this run, so it reports a skip, not a pass.
    GTEST_SKIP() << "rewrote the flag table in " << kReadme;
  }
  EXPECT_EQ(readme.substr(tableStart, end - tableStart), expected)
      << "the README's flag table differs from app/args.cpp: run with DEMO_UPDATE_README=1";
}

TEST(FlagTable, NamesOnlyCommandsThatExist) {
  std::set<std::string> names, commands = {kPresentation};
  for (const FlagInfo& f : kFlags) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name << " twice";
    if (f.run) commands.insert(f.name);
    EXPECT_EQ(f.value == ValueKind::None, f.form.empty()) << f.name << ": a value needs a form, and only a value";
  }
  for (const FlagInfo& f : kFlags) {
    if (f.run) {
      EXPECT_TRUE(f.usedWith.empty()) << f.name << " is a command";
    }
    for (const std::string& c : f.usedWith) EXPECT_EQ(commands.count(c), 1u) << f.name << " used with " << c;
    const bool answersAlone = std::string(f.name) == "--help" || std::string(f.name) == "--version";
    if (!f.run && !answersAlone) {
      EXPECT_FALSE(f.usedWith.empty()) << f.name << " is used with no command";
    }
  }
}

// Whether a command line passes the command check, from parsing to the
// flags the chosen command accepts.
bool accepted(std::vector<std::string> words) {
  // The parser expects the program name first. Insert it before taking pointers, since the
  // insertion can move the strings; the by-value parameter keeps them alive and writable during
  // the call.
  words.insert(words.begin(), "demo");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  Args args;
  // The command is looked up only after parsing succeeds, and it is never run.
  return parseArgs(static_cast<int>(argv.size()), argv.data(), &args) && checkCommandFlags(args, findCommand(args));
}

TEST(FlagTable, OptionsGoWithTheirCommandsOnly) {
  const struct {
    std::vector<std::string> words;
    bool accepted;
  } cases[] = {
      {{"--still", "1", "--out", "a.png", "--size", "64x64"}, true},
      {{"--contact", "1,2", "--out", "a.png", "--size", "64x64"}, true},
      {{"--plot-keys", "3", "--out", "a.png"}, true},
      {{"--sheets", "dir", "--size", "64x64"}, true},
      {{"--capture", "a.mp4", "--fps", "30", "--size", "64x64", "--from", "1", "--to", "2", "--crf", "9"}, true},
      {{"--capture", "a.mkv", "--lossless", "--song", "s", "--bank", "b"}, true},
      {{"--wav", "a.wav", "--song", "s", "--bank", "b"}, true},
      {{"--window", "--start", "3", "--mute", "--song", "s", "--bank", "b"}, true},
      {{"--window", "--render-scale", "auto"}, true},
      {{"--capture", "a.mp4", "--render-scale", "0.5"}, false},
      {{"--sheets", "dir", "--out", "a.png"}, false},
      {{"--plot-keys", "3", "--size", "64x64"}, false},
      {{"--wav", "a.wav", "--size", "64x64"}, false},
      {{"--still", "1", "--mute"}, false},
      {{"--still", "1", "--wav", "a.wav"}, false},
      {{"--fps", "30"}, false},
      {{"--out", "a.png"}, false},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    EXPECT_EQ(accepted(c.words), c.accepted) << line;
  }
}

// Reads `value` for `flag` with the reader the commands use for it.
bool readerAccepts(const std::string& flag, const std::string& value) {
  Args args;
  args.values[flag] = value;
  float real = 0.0f;
  int whole = 0, other = 0;
  if (flag == "--render-scale") return parseRenderScale(args, flag, &real);
  if (flag == "--window" || flag == "--size") return parseSize(args, flag, 1, 1, &whole, &other);
  if (flag == "--start" || flag == "--still" || flag == "--from") return parseBeat(args, flag, &real);
  if (flag == "--to") return parseBeat(args, flag, &real, true);
  return parseInt(args, flag, &whole);
}

std::string floatText(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// The texts are written from each numeric flag's bounds; its reader must take
// exactly those: both ends (a beat's end only where a span may end on it) and
// nothing a step beyond them.
TEST(FlagTable, NumericFlagsTakeTheirBoundsAndNothingBeyond) {
  std::set<std::string> checked;
  for (const FlagInfo& f : kFlags) {
    const Bounds& b = f.bounds;
    if (b.low == b.high) continue;
    const bool size = std::string(f.name) == "--window" || std::string(f.name) == "--size";
    const bool beat = f.form.rfind("BEAT", 0) == 0;
    const bool whole =
        !beat && b.low == std::floor(b.low) && b.high == std::floor(b.high) && std::string(f.name) != "--render-scale";
    auto text = [&](float v) {
      const std::string n = whole ? std::to_string(static_cast<long>(v)) : floatText(v);
      return size ? n + "x" + n : n;
    };
    const float below = whole ? b.low - 1 : std::nextafter(b.low, -1e30f);
    const float above = whole ? b.high + 1 : std::nextafter(b.high, 1e30f);
    EXPECT_TRUE(readerAccepts(f.name, text(b.low))) << f.name << " " << text(b.low);
    EXPECT_EQ(readerAccepts(f.name, text(b.high)), !beat || std::string(f.name) == "--to")
        << f.name << " " << text(b.high);
    EXPECT_FALSE(readerAccepts(f.name, text(below))) << f.name << " " << text(below);
    EXPECT_FALSE(readerAccepts(f.name, text(above))) << f.name << " " << text(above);
    checked.insert(f.name);
  }
  EXPECT_EQ(checked.count("--render-scale"), 1u);
  EXPECT_EQ(checked.count("--to"), 1u);
  // As a person writes the end: the decimal 0.1 is a shade below the float bound.
  EXPECT_TRUE(readerAccepts("--render-scale", "0.1"));
}

}  // namespace
}  // namespace app
