// The key compiler: every kind of bad source stops with its file:line, and
// packing shares what it may. Bad sources are a small fixture of section 3
// (its track list with one key each) with one edit, so each case shows
// exactly the fault it is named for, whatever the shipped keys hold.
#include "tools/key_compiler/key_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/key_compiler/key_layout.h"
#include "tools/key_compiler/key_packer.h"

namespace {

// A path that cannot be opened gives an empty string and no error here, so the failure first shows
// when the parser meets a source with no statements.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The section number is padded to two digits, so 3 gives /data/keys/section_03.keys under the
// source directory. The same string is the key by which compileWith replaces a shipped file and
// the file name expected in messages.
std::string sectionPath(int s) {
  char name[64];
  std::snprintf(name, sizeof name, "/data/keys/section_%02d.keys", s);
  return DEMO_SOURCE_DIR + std::string(name);
}

// The names are read once, on the first call, and shared by the later tests. A read error is
// therefore recorded only against the test that happens to call this first.
const std::vector<std::string>& stringNames() {
  static std::vector<std::string> names = [] {
    std::vector<std::string> n;
    std::string error;
    EXPECT_TRUE(keys::readStringNames(DEMO_SOURCE_DIR "/shaders/string_table.txt", &n, &error)) << error;
    return n;
  }();
  return names;
}

// Compiles the shipped sources with `extra` files added; a file named like a
// shipped section's path replaces it. Returns "" or the error.
std::string compileWith(const std::vector<std::pair<std::string, std::string>>& extra,
                        keys::CompiledKeys* out = nullptr) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int s = 0; s < keys::kSectionCount; ++s) files.push_back({sectionPath(s), readFile(sectionPath(s))});
  for (const auto& e : extra) {
    bool replaced = false;
    // Paths are compared as exact strings. A test that wants to replace a section must build its
    // path with sectionPath; a name such as again.keys matches nothing and is appended as one more
    // source.
    for (auto& f : files)
      if (f.first == e.first) f.second = e.second, replaced = true;
    if (!replaced) files.push_back(e);
  }
  std::vector<keys::SectionSource> sections(files.size());
  std::string error;
  // Parsing runs in file order and returns at the first error, before compileKeys sees any
  // section. Errors from both stages come back through the same string, so a caller cannot tell
  // them apart except by the text.
  for (size_t i = 0; i < files.size(); ++i)
    if (!keys::parseKeySource(files[i].first, files[i].second, &sections[i], &error)) return error;
  keys::CompiledKeys compiled;
  if (!keys::compileKeys(sections, stringNames(), out ? out : &compiled, &error)) return error;
  return "";
}

// Line of the last occurrence of `marker` (edits append at the end).
int lineOf(const std::string& text, const std::string& marker) {
  // The last occurrence is needed because an appended line may repeat one from the fixture: with a
  // second "track uShake 1" at the end, a search from the front would give the line of the valid
  // first one.
  const size_t at = text.rfind(marker);
  // The line number is one more than the newlines before the match. A marker that spans several
  // lines therefore yields the line on which it begins. A marker that is absent gives -1, which
  // matches no real position, so the case fails.
  return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

TEST(KeyCompiler, ShippedSourcesCompile) {
  keys::CompiledKeys compiled;
  ASSERT_EQ(compileWith({}, &compiled), "");
  EXPECT_EQ(compiled.tracks.size(), static_cast<size_t>(keys::kTrackRecordCount));
  EXPECT_EQ(compiled.keyTable.size(), static_cast<size_t>(keys::kKeyTableFloats));
  EXPECT_LE(compiled.usedFloats, keys::kKeyTableFloats);
  // The table keeps its full size even when the runs fill less of it, and the unused tail must be
  // zero. The assertion stops at the first float that is not, instead of reporting each one.
  for (int i = compiled.usedFloats; i < keys::kKeyTableFloats; ++i) ASSERT_EQ(compiled.keyTable[i], 0.0f);
}

// One edit of the fixture and the error it must cause. The marker has to be chosen so that its
// last occurrence in the text starts on the faulty line, since lineOf searches from the end.
struct BadSource {
  const char* fault;
  std::string text;     // section 3's file as edited
  std::string marker;   // text on the line the message must name
  std::string message;  // part of the message after "FILE:LINE: "
};

// Section 3's tracks, one key each, ending with uWallGateOpen.
const char* const kSection3Fixture = R"(section 3

track uOrigin 3
  x 0 1
  y 0 1
  z 0 1

track uAngles 3
  x 0 0
  y 0 0
  z 0 0

track uDronePos 3
  x 0 0
  y 0 1
  z 0 2

track uSharpDist 1
  x 0 10

track uBlurFalloff 1
  x 0 20

track uLaserIntensity 1
  x 0 0

track uLaserPitch 1
  x 0 0

track uLaserSpread 1
  x 0 0

track uLaserHeading 1
  x 0 0

track uLuminance 1
  x 0 1

track uSaturation 1
  x 0 1

track uWallLight 1
  x 0 0

track uShake 1
  x 0 0

track uWallGateOpen 1
  x 0 0
)";

TEST(KeyCompiler, BadSourcesNameTheirLine) {
  const std::string base = kSection3Fixture;
  // The unedited fixture is compiled first. If it had a fault of its own, the cases below would
  // stop on that fault and say nothing about their edits.
  ASSERT_EQ(compileWith({{sectionPath(3), base}}), "") << "the fixture itself must compile";
  // Edits a copy of the fixture and changes only the first match, so a repeated line such as "  x
  // 0 0" needs its track line in the search text to be hit in the right place. If the text is not
  // found, a failure is recorded and the copy is returned unchanged.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = base;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  // section_03 ends with the track uWallGateOpen; appended keys belong to it.
  std::string manyKeys;
  // The fixture already has a key at beat 0 for this track, so the keys at beats 1 to 18 bring it
  // to 19. The one at beat 18 is the first past the limit and is the line the message must name.
  for (int k = 1; k <= 18; ++k) manyKeys += "  x " + std::to_string(k) + " 0.5\n";
  // The overshooting falloff has two positive keys, 20 and 2, but leaves the first with slope
  // -200. Half way along the Hermite segment the value is 0.5 x 20 - 0.125 x 200 + 0.5 x 2 = -14,
  // so checking the keys alone would miss it. The error is placed on the key that ends the
  // segment.
  const BadSource cases[] = {
      {"unknown track", base + "track uBogus 1\n", "uBogus", "unknown track 'uBogus' for section 3"},
      {"track of another scene", base + "track uGateD 1\n", "uGateD", "unknown track 'uGateD' for section 3"},
      {"wrong component count", replaced("track uDronePos 3", "track uDronePos 1"), "track uDronePos",
       "track 'uDronePos' has 3 components, not '1'"},
      {"component past the count", base + "  y 2 1\n", "y 2 1", "component 'y' beyond the 1 of 'uWallGateOpen'"},
      {"decreasing key times", base + "  x 4 1\n  x 3.5 0\n", "x 3.5", "key time 3.5 is before the previous key's 4"},
      {"zero-length last segment", base + "  x 4 1\n  x 4 0\n", "x 4 0", "ends with a zero-length segment at beat 4"},
      {"more than 18 keys", base + manyKeys, "x 18 0.5", "has more than 18 keys"},
      {"blur falloff zero", replaced("track uBlurFalloff 1\n  x 0 20", "track uBlurFalloff 1\n  x 0 0"),
       "  x 0 0\n\ntrack uLaserIntensity", "uBlurFalloff must be above 0"},
      {"blur falloff overshooting",
       replaced("track uBlurFalloff 1\n  x 0 20", "track uBlurFalloff 1\n  x 0 20 0 -200\n  x 4 2"), "x 4 2",
       "uBlurFalloff must stay above 0"},
      {"missing track", replaced("track uShake 1", "track uShakes 1"), "uShakes", "unknown track 'uShakes'"},
      {"track left out", replaced("track uShake 1\n  x 0 0\n", ""), "section 3", "section 3 lacks track 'uShake'"},
      {"track given twice", base + "track uShake 1\n", "track uShake 1", "track 'uShake' given twice"},
      {"bad number", base + "  x 5 1.5.2\n", "1.5.2", "'1.5.2' is not a number (value)"},
      {"bad tangent", base + "  x 5 1 steep 0\n", "steep", "'steep' is not a number (in-tangent)"},
      {"one tangent only", base + "  x 5 1 0\n", "x 5 1 0", "expected 'C TIME VALUE [IN OUT]'"},
      {"key before any track", replaced("section 3\n", "section 3\n  x 0 1.25\n"), "x 0 1.25",
       "a key before the first"},
      {"no section statement", replaced("section 3\n", "\n"), "track uOrigin", "the first statement must be"},
      {"section out of range", replaced("section 3\n", "section 24\n"), "section 24", "section '24' is not an integer"},
  };
  for (const BadSource& c : cases) {
    const std::string file = sectionPath(3);
    const std::string error = compileWith({{file, c.text}});
    const std::string where = file + ":" + std::to_string(lineOf(c.text, c.marker)) + ": ";
    // The position must match exactly at the start, while the wording is only searched for
    // afterwards. If the bad source compiles, the error is empty, substr returns an empty string
    // and the comparison fails as it should.
    EXPECT_EQ(error.substr(0, where.size()), where) << c.fault << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.fault << ": " << error;
  }
}

TEST(KeyCompiler, SectionsMustAppearOnce) {
  const std::string again = readFile(sectionPath(3));
  const std::string error = compileWith({{"again.keys", again}});
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // duplicate is blamed on the appended file, at its own section statement, and not on the shipped
  // file that came first.
  EXPECT_EQ(error.rfind(
                "again.keys:" + std::to_string(lineOf(again, "section 3")) + ": error: section 3 is also given in", 0),
            0u)
      << error;
  // Section 7's file gets section 8's text, so 8 is given twice and 7 not at all. The duplicate is
  // what must be reported.
  const std::string missing = compileWith({{sectionPath(7), readFile(sectionPath(8))}});
  EXPECT_NE(missing.find("section 8 is also given"), std::string::npos) << missing;
}

// Every component of every section with 18 distinct keys needs far more than
// the table holds; the message names the first run that does not fit.
TEST(KeyCompiler, FullTableNamesTheFirstRunThatDoesNotFit) {
  // The sections are built by hand, without the parser, but follow sectionLayout in names, order
  // and component counts, so that lack of space is the only thing left to stop them.
  std::vector<keys::SectionSource> sections(keys::kSectionCount);
  // 7 constants, then runs of 72 floats, each sharing its first float with
  // the previous run's last: run n ends at 79 + 71 n, so run 35 is the first
  // that passes 2520 floats.
  int line = 0, runs = 0, lineOfRun35 = 0;
  // The value rises by 1 with every key across all sections, so no two keys are alike and no run
  // can be stored inside another. Starting at 1 also keeps every uBlurFalloff key above 0.
  float value = 0.0f;
  for (int s = 0; s < keys::kSectionCount; ++s) {
    sections[s].file = "big.keys";
    sections[s].section = s;
    sections[s].line = ++line;
    for (const keys::TrackLayout& layout : keys::sectionLayout(s)) {
      keys::TrackSource track;
      track.name = layout.name;
      track.components = layout.components;
      track.line = ++line;
      for (int c = 0; c < layout.components; ++c, ++runs)
        for (int k = 0; k < keys::kMaxKeysPerRun; ++k) {
          // The counter still holds the previous line at this point and is advanced when the key
          // is filled in, hence the + 1. Run 34 ends at 79 + 71 x 34 = 2493 and still fits; run 35
          // would end at 2564.
          if (runs == 35 && k == 0) lineOfRun35 = line + 1;
          keys::SourceKey key;
          key.time = static_cast<float>(k);
          key.value = (value += 1.0f);
          key.line = ++line;
          track.keys[c].push_back(key);
        }
      sections[s].tracks.push_back(track);
    }
  }
  keys::CompiledKeys compiled;
  std::string error;
  ASSERT_FALSE(keys::compileKeys(sections, stringNames(), &compiled, &error));
  EXPECT_EQ(error.rfind("big.keys:" + std::to_string(lineOfRun35) + ": ", 0), 0u) << error;
  EXPECT_NE(error.find("the key table is full here"), std::string::npos) << error;
  EXPECT_NE(error.find("2520 exist"), std::string::npos) << error;
}

TEST(KeyPacker, SharesIdenticalRunsLeadingKeysAndNeighbouringFloats) {
  // The three constants take offsets 0 to 2, so the first run lands at 3. A float may be shared
  // despite a different value where it is never read: the in-tangent of a run's first key and the
  // out-tangent of its last.
  keys::KeyPacker packer({1, 0, 2});
  const std::vector<float> a = {9, 0, 5, 1, 1, 4, 6, 8};
  EXPECT_EQ(packer.place(a), 3);
  EXPECT_EQ(packer.place(a), 3) << "an identical run";
  EXPECT_EQ(packer.place({7, 4, 6, 8}), 3 + 4) << "a constant on the last key";
  EXPECT_EQ(packer.place({2, 0, 5, 3}), 3) << "a constant on the first key, its tangents unread";
  // The run ends at offset 10 with an unread 8, and the new run begins there with an unread 5. It
  // fills offsets 10 to 17, which gives the size of 18 and lets the next constant start at 17.
  EXPECT_EQ(packer.place({5, 0, 2, 0, 0, 1, 3, 0}), 3 + 7) << "the first float shares the last";
  EXPECT_EQ(packer.size(), 3 + 7 + 8);
  EXPECT_EQ(packer.place({0, 1, 2, 0}), 17) << "a constant's first float shares the last";
  // At offset 0 the constants would read as a key with time 0 and value 2, just what this run asks
  // for, so only the rule against sharing them keeps the result at 3 or above.
  EXPECT_GE(packer.place({5, 0, 2, 5}), 3) << "the pass constants are never shared";
}

TEST(KeyPacker, PlacesAllRunsLongestFirstThenByTailOverlap) {
  // In the order given, the constant would be appended before the run that
  // holds its floats, and the last run would find no tail to overlap.
  const std::vector<std::vector<float>> runs = {
      {0, 1, 2, 0},              // a constant: time 1, value 2
      {9, 5, 1, 2, 7, 3, 4, 8},  // holds the constant's floats at offset 3 + 1
      {6, 3, 4, 8, 1, 6, 6, 6},  // its head overlaps the longer run's tail
  };
  keys::KeyPacker packer({1, 0, 2});
  int overflowAt = 0;
  const std::vector<int> offsets = packer.placeAll(runs, 3 + 11, &overflowAt);
  ASSERT_EQ(offsets.size(), runs.size());
  for (size_t r = 0; r < runs.size(); ++r)
    for (size_t i = 1; i + 1 < runs[r].size(); ++i)
      EXPECT_EQ(packer.floats()[offsets[r] + i], runs[r][i]) << "run " << r << " float " << i;
  EXPECT_EQ(offsets[0], 3 + 1);
  EXPECT_EQ(packer.size(), 3 + 8 + 4) << "the third run shares three floats with the second";
  EXPECT_EQ(overflowAt, 2) << "the third run is the one that passed the limit";
}

TEST(KeyCompiler, LineTangentsMakeStraightSegments) {
  std::vector<keys::SourceKey> k(3);
  // A line tangent is the value difference over the whole segment, not per beat: from 1 to 4 it is
  // 3 although the segment lasts two beats, and from 4 to 2 it is -2. The outer tangents, left
  // unset, resolve to 0.
  k[0].time = 0, k[0].value = 1, k[0].out.line = true;
  k[1].time = 2, k[1].value = 4, k[1].in.line = true, k[1].out.line = true;
  k[2].time = 3, k[2].value = 2, k[2].in.line = true;
  const std::vector<float> run = keys::resolveRun(k);
  const std::vector<float> expected = {0, 0, 1, 3, 3, 2, 4, -2, -2, 3, 2, 0};
  EXPECT_EQ(run, expected);
}

}  // namespace
