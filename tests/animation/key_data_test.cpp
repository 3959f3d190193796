// The shipped animation tables as the player reads them: record layout per
// section, run limits, the telling rows, and what the packing shares.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "player/animation.h"
#include "player/project_tables.h"
#include "shaders/string_table.h"
#include "tools/key_compiler/key_layout.h"

namespace {

using player::kKeyTable;
using player::kUniformTracks;

// The track of `name` in `section`, or null.
const player::UniformTrack* findTrack(int section, const char* name) {
  const int first = player::kSectionTracks[section][0];
  for (int i = 0; i < player::kSectionTracks[section][1]; ++i)
    if (std::string(shaders::kStringTable[kUniformTracks[first + i].name]) == name) return &kUniformTracks[first + i];
  return nullptr;
}

// Compares the floats of a run the player reads: all but the first and last,
// and only the value of a one-key run.
void expectRun(int section, const char* name, int component, const std::vector<float>& expected) {
  const player::UniformTrack* track = findTrack(section, name);
  ASSERT_NE(track, nullptr) << name;
  const int offset = track->runs[component][0];
  ASSERT_EQ(track->runs[component][1], static_cast<int>(expected.size())) << name << " in section " << section;
  for (size_t i = 1; i + 1 < expected.size(); ++i) {
    if (expected.size() == 4 && i != 2) continue;
    EXPECT_EQ(kKeyTable[offset + i], expected[i]) << name << " in section " << section << ", float " << i;
  }
}

TEST(KeyData, RecordsFollowTheSectionLayout) {
  ASSERT_EQ(player::kUniformTrackCount, keys::kTrackRecordCount);
  ASSERT_EQ(player::kKeyTableSize, keys::kKeyTableFloats);
  int next = 0;
  for (int s = 0; s < player::kSectionCount; ++s) {
    const auto& layout = keys::sectionLayout(s);
    EXPECT_EQ(player::kSectionTracks[s][0], next) << "section " << s;
    ASSERT_EQ(player::kSectionTracks[s][1], static_cast<int>(layout.size())) << "section " << s;
    for (size_t i = 0; i < layout.size(); ++i) {
      const player::UniformTrack& t = kUniformTracks[next + i];
      EXPECT_STREQ(shaders::kStringTable[t.name], layout[i].name) << "section " << s << " record " << i;
      EXPECT_FALSE(shaders::kStringTableIsText[t.name]);
      EXPECT_EQ(t.components, layout[i].components);
      for (int c = t.components; c < 4; ++c) EXPECT_EQ(t.runs[c][0] + t.runs[c][1], 0);
    }
    next += static_cast<int>(layout.size());
  }
  const float constants[7] = {1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 3.0f, 0.2f};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kKeyTable[i], constants[i]) << "offset " << i;
}

TEST(KeyData, RunsRespectTheEvaluatorsLimits) {
  for (int r = 0; r < player::kUniformTrackCount; ++r) {
    const player::UniformTrack& t = kUniformTracks[r];
    for (int c = 0; c < t.components; ++c) {
      const int offset = t.runs[c][0], floats = t.runs[c][1], count = floats / 4;
      ASSERT_EQ(floats % 4, 0);
      ASSERT_GE(count, 1);
      ASSERT_LE(count, keys::kMaxKeysPerRun);
      ASSERT_GE(offset, 7) << "record " << r << " reads the pass constants";
      ASSERT_LE(offset + floats, player::kKeyTableSize);
      for (int k = 1; k < count; ++k) EXPECT_LE(kKeyTable[offset + 4 * (k - 1) + 1], kKeyTable[offset + 4 * k + 1]);
      if (count > 1) {
        EXPECT_LT(kKeyTable[offset + 4 * (count - 2) + 1], kKeyTable[offset + 4 * (count - 1) + 1]);
      }
      if (std::string(shaders::kStringTable[t.name]) == "uBlurFalloff") {
        for (int k = 0; k < count; ++k) EXPECT_GT(kKeyTable[offset + 4 * k + 2], 0.0f);
      }
    }
  }
}

TEST(KeyData, TellingRows) {
  expectRun(0, "uOrigin", 0, {0, 1, 3.75441f, -3.09819f, -3.09819f, 32, 0.656226f, 0});
  expectRun(0, "uSharpDist", 0, {0, 0, 10, 0, 0, 21, 10, 15, 15, 30, 25, 0});
  expectRun(0, "uDronePos", 1, {-0.755867f, -0.125f, 0.835104f, -0.755867f, 0, 7.5f, 0.079237f, 0, 0, 10.5f, 0.0189088f,
                                0,          0,       13.125f,   0.0522244f, 0, 0,    15.75f,    0, 0});
  for (int s = 10; s <= 13; ++s)
    expectRun(
        s, "uBoat1Pos", 0,
        {0, 0, -6.0433f, -4.6439f, -4.6439f, 16, -10.6872f, 1, -1, 16, 22.6108f, -12.6108f, -12.6108f, 34, 10, 0});
}

TEST(KeyData, TellingCurves) {
  const player::UniformTrack* origin = findTrack(0, "uOrigin");
  const player::UniformTrack* sharp = findTrack(0, "uSharpDist");
  auto at = [](const player::UniformTrack* t, int c, float beat) {
    return player::evaluateTrackComponent(t->runs[c][0], t->runs[c][1], beat);
  };
  // At and past a segment's end key the curve gives value_(k-1) + d in single
  // precision, which may differ from the key's value in the last bit.
  EXPECT_EQ(at(origin, 0, 0.0f), 3.75441f);
  EXPECT_EQ(at(origin, 0, 1.0f), 3.75441f);
  EXPECT_NEAR(at(origin, 0, 16.5f), (3.75441f + 0.656226f) / 2, 1e-5);
  EXPECT_NEAR(at(origin, 0, 40.0f), 0.656226f, 1e-6);
  EXPECT_EQ(at(sharp, 0, 20.0f), 10.0f);
  EXPECT_NEAR(at(sharp, 0, 25.5f), 17.5f, 1e-5);
  EXPECT_NEAR(at(sharp, 0, 31.0f), 25.0f, 1e-5);

  const player::UniformTrack* boat = findTrack(10, "uBoat1Pos");
  EXPECT_NEAR(at(boat, 0, 8.0f), (-6.0433f - 10.6872f) / 2, 1e-5);
  EXPECT_NEAR(at(boat, 0, 16.0f), -10.6872f, 1e-5);
  EXPECT_NEAR(at(boat, 0, 16.001f), 22.6108f, 1e-3);
}

TEST(KeyData, SharingStoresRepeatedRunsOnce) {
  std::set<int> boatOffsets, zeroOffsets;
  for (int s = 10; s <= 13; ++s) boatOffsets.insert(findTrack(s, "uBoat1Pos")->runs[0][0]);
  EXPECT_EQ(boatOffsets.size(), 1u);

  int zeroConstants = 0;
  for (int r = 0; r < player::kUniformTrackCount; ++r) {
    const player::UniformTrack& t = kUniformTracks[r];
    for (int c = 0; c < t.components; ++c) {
      const int offset = t.runs[c][0];
      if (t.runs[c][1] != 4 || kKeyTable[offset + 2] != 0.0f || kKeyTable[offset + 1] != 0.0f) continue;
      ++zeroConstants;
      zeroOffsets.insert(offset);
    }
  }
  EXPECT_GT(zeroConstants, 0);
  EXPECT_EQ(zeroOffsets.size(), 1u) << "every constant 0 reads one stored key";
}

}  // namespace
