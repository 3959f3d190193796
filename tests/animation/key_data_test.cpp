// The shipped animation tables as the player reads them: record layout per
// section, run limits, the telling rows' curves, and what the packing shares.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "player/animation.h"
#include "player/project_tables.h"
#include "shaders/string_table.h"
#include "tools/key_compiler/key_files.h"
#include "tools/key_compiler/key_layout.h"

namespace {

using player::kKeyTable;
using player::kUniformTracks;

// The track of `name` in `section`, or null.
const player::UniformTrack* findTrack(int section, const char* name) {
  // Each kSectionTracks entry is a pair: the index of the section's first record in
  // kUniformTracks, then its number of records.
  const int first = player::kSectionTracks[section][0];
  // A record holds its name as an index into kStringTable, so the lookup compares the text found
  // there.
  for (int i = 0; i < player::kSectionTracks[section][1]; ++i)
    if (std::string(shaders::kStringTable[kUniformTracks[first + i].name]) == name) return &kUniformTracks[first + i];
  return nullptr;
}

TEST(KeyData, RecordsFollowTheSectionLayout) {
  ASSERT_EQ(player::kUniformTrackCount, keys::kTrackRecordCount);
  ASSERT_EQ(player::kKeyTableSize, keys::kKeyTableFloats);
  // A running total of the layout sizes. Comparing each section's first index with it proves that
  // the sections lie back to back in the record table, without gaps or overlaps.
  int next = 0;
  for (int s = 0; s < player::kSectionCount; ++s) {
    const auto& layout = keys::sectionLayout(s);
    EXPECT_EQ(player::kSectionTracks[s][0], next) << "section " << s;
    // This stops the test on a mismatch because the loop below takes its record indices from the
    // layout's size.
    ASSERT_EQ(player::kSectionTracks[s][1], static_cast<int>(layout.size())) << "section " << s;
    for (size_t i = 0; i < layout.size(); ++i) {
      const player::UniformTrack& t = kUniformTracks[next + i];
      EXPECT_STREQ(shaders::kStringTable[t.name], layout[i].name) << "section " << s << " record " << i;
      EXPECT_FALSE(shaders::kStringTableIsText[t.name]);
      EXPECT_EQ(t.components, layout[i].components);
      // Components the uniform lacks must have an empty run at offset 0. For a two-component
      // track, runs[2] and runs[3] are both checked.
      for (int c = t.components; c < 4; ++c) EXPECT_EQ(t.runs[c][0] + t.runs[c][1], 0);
    }
    next += static_cast<int>(layout.size());
  }
  // These seven floats come before the keys in the same table, which is why the run limits test
  // below demands offsets of 7 or more.
  const float constants[7] = {1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 3.0f, 0.2f};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kKeyTable[i], constants[i]) << "offset " << i;
}

// The key compiler library run on the source files at run time gives exactly
// the tables the build linked.
TEST(KeyData, CompilingTheSourcesAgainGivesTheLinkedTables) {
  // The paths go in section order, starting with section_00.keys, because the compiled records are
  // compared with the linked ones index by index.
  std::vector<std::string> files;
  for (int s = 0; s < player::kSectionCount; ++s) {
    char name[64];
    std::snprintf(name, sizeof name, "/data/keys/section_%02d.keys", s);
    files.push_back(DEMO_SOURCE_DIR + std::string(name));
  }
  keys::CompiledKeys compiled;
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(keys::compileKeyFiles(DEMO_SOURCE_DIR "/shaders/string_table.txt", files, &compiled, &names, &error))
      << error;
  ASSERT_EQ(compiled.tracks.size(), static_cast<size_t>(player::kUniformTrackCount));
  for (int r = 0; r < player::kUniformTrackCount; ++r) {
    const player::UniformTrack& t = kUniformTracks[r];
    EXPECT_EQ(compiled.tracks[r].name, t.name) << "record " << r;
    EXPECT_EQ(compiled.tracks[r].components, t.components) << "record " << r;
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 2; ++i) EXPECT_EQ(compiled.tracks[r].runs[c][i], t.runs[c][i]) << "record " << r;
  }
  ASSERT_EQ(compiled.keyTable.size(), static_cast<size_t>(player::kKeyTableSize));
  // Floats must match exactly, and the first difference ends the test, so one shifted float does
  // not report all those after it.
  for (int i = 0; i < player::kKeyTableSize; ++i) ASSERT_EQ(compiled.keyTable[i], kKeyTable[i]) << "float " << i;

  // The compiled tables have been compared by now, so the same outputs can serve for the failing
  // call, whose error must begin with the missing path.
  files.back() = DEMO_SOURCE_DIR "/data/keys/no_such_section.keys";
  EXPECT_FALSE(keys::compileKeyFiles(DEMO_SOURCE_DIR "/shaders/string_table.txt", files, &compiled, &names, &error));
  EXPECT_EQ(error, files.back() + ": cannot be read");
}

TEST(KeyData, RunsRespectTheEvaluatorsLimits) {
  for (int r = 0; r < player::kUniformTrackCount; ++r) {
    const player::UniformTrack& t = kUniformTracks[r];
    // Unused components are left out because their empty runs would fail the minimum of one key.
    for (int c = 0; c < t.components; ++c) {
      // Offset and length both count floats, at four floats per key, so a run of three keys has
      // length 12. Within a key, float 1 is the beat and float 2 the value.
      const int offset = t.runs[c][0], floats = t.runs[c][1], count = floats / 4;
      ASSERT_EQ(floats % 4, 0);
      ASSERT_GE(count, 1);
      ASSERT_LE(count, keys::kMaxKeysPerRun);
      ASSERT_GE(offset, 7) << "record " << r << " reads the pass constants";
      ASSERT_LE(offset + floats, player::kKeyTableSize);
      // Equal beats are allowed because two keys on one beat make a jump, as in the boat track at
      // beat 16.
      for (int k = 1; k < count; ++k) EXPECT_LE(kKeyTable[offset + 4 * (k - 1) + 1], kKeyTable[offset + 4 * k + 1]);
      if (count > 1) {
        // The last two keys must lie on different beats, so the final segment has a length above
        // zero and a run cannot end in a jump.
        EXPECT_LT(kKeyTable[offset + 4 * (count - 2) + 1], kKeyTable[offset + 4 * (count - 1) + 1]);
      }
      if (std::string(shaders::kStringTable[t.name]) == "uBlurFalloff") {
        for (int k = 0; k < count; ++k) EXPECT_GT(kKeyTable[offset + 4 * k + 2], 0.0f);
      }
    }
  }
}

// The telling rows' curves as the evaluator draws them from the shipped keys:
// each holds its first value before its first key and its last after the
// last, passes through every key, and is straight, eased or curved between.
TEST(KeyData, TellingCurves) {
  // With both end slopes 0 a segment eases in and out along f^2 (3 - 2f).
  auto eased = [](float a, float b, float f) { return a + (b - a) * f * f * (3.0f - 2.0f * f); };
  auto straight = [](float a, float b, float f) { return a + (b - a) * f; };
  // Fractions are worked out by hand from the neighbouring keys. For uOrigin, beat 8.75 lies (8.75
  // - 1) / (32 - 1) = 0.25 along, giving 3.75441 - 0.25 * 3.098184 = 2.979864. For the drone, beat
  // 8.25 is 0.25 of the way from 7.5 to 10.5, which eases to 0.15625 of the change.
  const struct {
    int section;
    const char* name;
    int component;
    float beat, value;
  } cases[] = {
      {0, "uOrigin", 0, 0.0f, 3.75441f},
      {0, "uOrigin", 0, 1.0f, 3.75441f},
      {0, "uOrigin", 0, 8.75f, straight(3.75441f, 0.656226f, 0.25f)},
      {0, "uOrigin", 0, 16.5f, straight(3.75441f, 0.656226f, 0.5f)},
      {0, "uOrigin", 0, 32.0f, 0.656226f},
      {0, "uOrigin", 0, 40.0f, 0.656226f},
      {0, "uSharpDist", 0, 0.0f, 10.0f},
      {0, "uSharpDist", 0, 20.0f, 10.0f},
      {0, "uSharpDist", 0, 21.0f, 10.0f},
      {0, "uSharpDist", 0, 23.25f, straight(10.0f, 25.0f, 0.25f)},
      {0, "uSharpDist", 0, 25.5f, 17.5f},
      {0, "uSharpDist", 0, 30.0f, 25.0f},
      {0, "uSharpDist", 0, 31.0f, 25.0f},
      {0, "uDronePos", 1, -1.0f, 0.835104f},
      {0, "uDronePos", 1, 7.5f, 0.079237f},
      {0, "uDronePos", 1, 8.25f, eased(0.079237f, 0.0189088f, 0.25f)},
      {0, "uDronePos", 1, 9.0f, eased(0.079237f, 0.0189088f, 0.5f)},
      {0, "uDronePos", 1, 10.5f, 0.0189088f},
      {0, "uDronePos", 1, 11.15625f, eased(0.0189088f, 0.0522244f, 0.25f)},
      {0, "uDronePos", 1, 13.125f, 0.0522244f},
      {0, "uDronePos", 1, 14.4375f, eased(0.0522244f, 0.0f, 0.5f)},
      {0, "uDronePos", 1, 15.75f, 0.0f},
      {0, "uDronePos", 1, 30.0f, 0.0f},
      {10, "uBoat1Pos", 0, 0.0f, -6.0433f},
      {10, "uBoat1Pos", 0, 4.0f, straight(-6.0433f, -10.6872f, 0.25f)},
      {10, "uBoat1Pos", 0, 8.0f, straight(-6.0433f, -10.6872f, 0.5f)},
      {10, "uBoat1Pos", 0, 16.0f, -10.6872f},
      {10, "uBoat1Pos", 0, 25.0f, straight(22.6108f, 10.0f, 0.5f)},
      {10, "uBoat1Pos", 0, 34.0f, 10.0f},
      {10, "uBoat1Pos", 0, 40.0f, 10.0f},
  };
  for (const auto& c : cases) {
    const player::UniformTrack* track = findTrack(c.section, c.name);
    ASSERT_NE(track, nullptr) << c.name;
    const int* run = track->runs[c.component];
    // The tolerance leaves room for rounding: near 25, the largest value here, it is about ten
    // float steps.
    EXPECT_NEAR(player::evaluateTrackComponent(run[0], run[1], c.beat), c.value, 2e-5f)
        << c.name << "[" << c.component << "] in section " << c.section << " at beat " << c.beat;
  }
  // The boat track is one shared run in sections 10 to 13 and jumps just after beat 16.
  for (int s = 10; s <= 13; ++s) {
    const int* run = findTrack(s, "uBoat1Pos")->runs[0];
    // At beat 16 itself the run still gives -10.6872, so the sample is taken just after it. By
    // then the line from 22.6108 to 10 over 18 beats has fallen by about 0.0007, within the
    // tolerance.
    EXPECT_NEAR(player::evaluateTrackComponent(run[0], run[1], 16.001f), 22.6108f, 1e-3f) << "section " << s;
  }
  // The drone's first segment (beats -0.125 to 7.5) is curved: it leaves its
  // first key with slope -0.755867 per whole segment and arrives flat.
  const int* drone = findTrack(0, "uDronePos")->runs[1];
  auto droneAt = [&](float beat) { return player::evaluateTrackComponent(drone[0], drone[1], beat); };
  // A step of 1/64 beat is a power of two, so the sample beats are exact floats. The segment's
  // length is 7.5 + 0.125 = 7.625 beats.
  const float h = 1.0f / 64, segment = 7.625f;
  // Dividing by h gives the slope per beat, and multiplying by the segment's length turns it into
  // slope per whole segment. The expected figure equals the full drop, 0.079237 - 0.835104.
  EXPECT_NEAR((droneAt(-0.125f + h) - droneAt(-0.125f)) / h * segment, -0.755867f, 0.02f);
  // The difference is taken backwards from the key so that both samples stay inside the first
  // segment.
  EXPECT_NEAR((droneAt(7.5f) - droneAt(7.5f - h)) / h * segment, 0.0f, 0.02f);
}

TEST(KeyData, SharingStoresRepeatedRunsOnce) {
  std::set<int> boatOffsets, zeroOffsets;
  // Equal offsets mean the same stored floats, so a set with one entry shows that the four
  // sections share one run.
  for (int s = 10; s <= 13; ++s) boatOffsets.insert(findTrack(s, "uBoat1Pos")->runs[0][0]);
  EXPECT_EQ(boatOffsets.size(), 1u);

  int zeroConstants = 0;
  for (int r = 0; r < player::kUniformTrackCount; ++r) {
    const player::UniformTrack& t = kUniformTracks[r];
    for (int c = 0; c < t.components; ++c) {
      const int offset = t.runs[c][0];
      // This keeps runs of a single key at beat 0 with value 0. A longer run that merely reaches
      // 0, such as the drone's second component, is skipped.
      if (t.runs[c][1] != 4 || kKeyTable[offset + 2] != 0.0f || kKeyTable[offset + 1] != 0.0f) continue;
      ++zeroConstants;
      zeroOffsets.insert(offset);
    }
  }
  EXPECT_GT(zeroConstants, 0);
  EXPECT_EQ(zeroOffsets.size(), 1u) << "every constant 0 reads one stored key";
}

}  // namespace
