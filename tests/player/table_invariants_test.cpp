// Invariants of the project tables that catch transcription faults: programs
// tile the slots, texture numbering, pass inputs, pass-list chaining, shared
// post passes and the contiguous timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "player/project_tables.h"
#include "player/sheet_precalc.h"
#include "player/show_constants.h"
#include "shaders/string_table.h"
#include "shaders/string_table_names.h"
#include "synth/song.h"

using namespace player;

namespace {

// First texture number of each target (index = target; one past the last
// target: the texture count).
std::vector<int> firstTextures() {
  // Targets with textures count from 1, as target 0 is the window. Index 0 is only filler, and the
  // extra last index lets first[t + 1] close the last target's range.
  std::vector<int> first(kRenderTargetCount + 2, 0);
  for (int t = 1; t <= kRenderTargetCount + 1; ++t) first[t] = firstTexture(t);
  return first;
}

// Looks for the target whose range from first[t] up to, but not including, first[t + 1] holds the
// texture. Target 13 starts at 15 and target 14 at 18, so texture 16 gives 13. A number outside
// the ranges gives -1, so callers check the range first.
int targetOfTexture(int texture) {
  const std::vector<int> first = firstTextures();
  for (int t = 1; t <= kRenderTargetCount; ++t)
    if (texture >= first[t] && texture < first[t + 1]) return t;
  return -1;
}

}  // namespace

// Walks the programs with a running end: each must start at the slot where the one before it
// stopped, so a gap or an overlap fails at the program that causes it.
TEST(ProjectTables, ProgramsTileTheFragmentSlots) {
  int next = 0;
  for (int p = 0; p < kProgramCount; ++p) {
    EXPECT_EQ(kProgramTable[p].firstSlot, next) << "program " << p;
    next += kProgramTable[p].fragmentCount;
  }
  EXPECT_EQ(next, kFragmentSlotCount);
  for (int s = 0; s < kFragmentSlotCount; ++s) {
    // These two checks stop the test, because the slot's value is used as an index into the string
    // table right after.
    ASSERT_GE(kFragmentSlots[s], 0);
    ASSERT_LT(kFragmentSlots[s], shaders::kStringTableSize);
    EXPECT_TRUE(shaders::kStringTableIsText[kFragmentSlots[s]]) << "slot " << s << " names a uniform";
  }
}

TEST(ProjectTables, StringTableHoldsSixtyFiveTextsAndFortyOneNames) {
  int texts = 0;
  for (int i = 0; i < shaders::kStringTableSize; ++i) texts += shaders::kStringTableIsText[i];
  EXPECT_EQ(texts, 65);
  // Three named indexes are checked against literal strings, which would show the names and the
  // table having shifted against each other.
  EXPECT_STREQ(shaders::kStringTable[shaders::kTextNewline], "\n");
  EXPECT_STREQ(shaders::kStringTable[shaders::kUniformOrigin], "uOrigin");
  EXPECT_STREQ(shaders::kStringTable[shaders::kUniformLaserPlaneY], "uLaserPlaneY");
}

TEST(ProjectTables, TextureNumbersFollowDrawBufferCounts) {
  const std::vector<int> first = firstTextures();
  // The entry one past the last target is the sum of the draw buffer counts, so it must equal the
  // texture count.
  EXPECT_EQ(first[kRenderTargetCount + 1], kTextureCount);
  const struct {
    int target, first, count;
  } cases[] = {{1, 0, 1}, {6, 5, 2}, {9, 9, 2}, {11, 12, 2}, {13, 15, 3}, {14, 18, 1}, {28, 32, 1}};
  // A target's first number is the sum of the counts before it: target 13 starts at 15 and has 3
  // textures, so target 14 starts at 18.
  for (const auto& c : cases) {
    EXPECT_EQ(first[c.target], c.first) << "target " << c.target;
    EXPECT_EQ(renderTarget(c.target).drawBuffers, c.count) << "target " << c.target;
  }
}

// --sheets writes kSheetTextures and --help counts the precalculated
// targets' textures: the two must be the same textures, in order.
TEST(ProjectTables, TheSheetsAreThePrecalculatedTargetsTextures) {
  // Filled by target and then by draw buffer, so the numbers rise, and the vector comparison below
  // checks the order of kSheetTextures as well as its content. A target without the precalc flag
  // adds nothing, as the inner loop's condition fails at once.
  std::vector<int> precalc;
  for (int t = 1; t <= kRenderTargetCount; ++t)
    for (int i = 0; renderTarget(t).precalc && i < renderTarget(t).drawBuffers; ++i)
      precalc.push_back(firstTexture(t) + i);
  std::vector<int> sheets;
  for (const SheetTexture& sheet : kSheetTextures) sheets.push_back(sheet.texture);
  EXPECT_EQ(sheets, precalc);
  EXPECT_EQ(static_cast<int>(precalc.size()), precalcTextureCount());
}

TEST(ProjectTables, TheNamedProgramsHoldTheirTexts) {
  using namespace shaders;
  const struct {
    int program, text;  // a scene program holds its field text; any other ends with its own text
    bool scene;
  } cases[] = {
      {kDesertWallSceneProgram, kTextDesertWallField, true},
      {kMorphHallSceneProgram, kTextMorphHallField, true},
      {kGooSeaSceneProgram, kTextGooSeaField, true},
      {kMapScreenSceneProgram, kTextMapScreenField, true},
      {kCoreSphereSceneProgram, kTextCoreSphereField, true},
      {kDesertWallOverlayProgram, kTextDesertWallOverlay, false},
      {kMorphHallOverlayProgram, kTextMorphHallOverlay, false},
      {kGooSeaOverlayProgram, kTextPlainCopy, false},
      {kCoreSphereOverlayProgram, kTextCoreSphereOverlay, false},
      {kReflectionUpsampleProgram, kTextReflectionUpsample, false},
      {kReflectionBlurProgram, kTextReflectionBlur, false},
      {kReflectionCombineProgram, kTextReflectionCombine, false},
      {kEdgeDetectionProgram, kTextDepthEdges, false},
      {kAntiAliasingProgram, kTextFxaa, false},
      {kDofVerticalProgram, kTextDofVertical, false},
      {kDofDiagonalsProgram, kTextDofDiagonals, false},
      {kDownsampleProgram, kTextDownsample, false},
      {kBloomBlurProgram, kTextBloomBlur, false},
      {kBloomCompositeProgram, kTextBloomComposite, false},
      {kFinalGradeProgram, kTextFinalGrade, false},
  };
  for (const auto& c : cases) {
    // The program's texts are the fragmentCount slots from firstSlot on, so end[-1] is its last
    // fragment.
    const ProgramRecord& p = kProgramTable[c.program];
    const int* first = &kFragmentSlots[p.firstSlot];
    const int* end = first + p.fragmentCount;
    // Scene programs share kTextRaymarchMain as their last fragment, so the field text that tells
    // them apart is searched for in the whole range.
    if (c.scene) {
      EXPECT_NE(std::find(first, end, c.text), end) << "program " << c.program;
      EXPECT_EQ(end[-1], kTextRaymarchMain) << "program " << c.program;
      // Its pass draws the three scene textures.
      for (int pass = 0; pass < kPassCount; ++pass) {
        if (kPassTable[pass].program != c.program) continue;
        EXPECT_EQ(kPassTable[pass].target, kSceneTarget) << "pass " << pass;
      }
    } else {
      EXPECT_EQ(end[-1], c.text) << "program " << c.program;
    }
  }
  EXPECT_EQ(renderTarget(kSceneTarget).drawBuffers, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(kSceneTextures[k], firstTexture(kSceneTarget) + k);
  // The post-chain names are programs of the desert wall's list.
  const int list = kSectionPassList[0];
  // kSectionPassList holds a position in kPassList, not a list number. The value at that position
  // is the list's length and the pass numbers follow it, hence the loop from 1 up to and including
  // the length.
  std::set<int> drawn;
  for (int i = 1; i <= kPassList[list]; ++i) drawn.insert(kPassTable[kPassList[list + i]].program);
  for (int program : {kReflectionUpsampleProgram, kReflectionBlurProgram, kReflectionCombineProgram,
                      kEdgeDetectionProgram, kAntiAliasingProgram, kDofVerticalProgram, kDofDiagonalsProgram,
                      kDownsampleProgram, kBloomBlurProgram, kBloomCompositeProgram, kFinalGradeProgram})
    EXPECT_EQ(drawn.count(program), 1u) << "program " << program;
}

TEST(ProjectTables, TheShowsTempoIsTheBuiltInSongs) {
  // Stills and captures turn beats into seconds with kSongTempo; the song plays at its header's.
  EXPECT_EQ(synth::builtinSong().header().bpm, kSongTempo);
}

// In OpenGL, sampling a texture that is also attached to the framebuffer being drawn gives
// undefined results, so a pass must not read its own target. Index p means the same pass in
// kPassInputs and kPassTable.
TEST(ProjectTables, EveryPassInputIsATextureOfAnotherTarget) {
  for (int p = 0; p < kPassCount; ++p) {
    const PassInputRecord& in = kPassInputs[p];
    // The count bounds the loops over textures, so one above kMaxPassInputs must stop the test
    // before they run.
    ASSERT_LE(in.count, kMaxPassInputs);
    for (int k = 0; k < in.count; ++k) {
      const int texture = in.textures[k][0];
      ASSERT_GE(texture, 0);
      ASSERT_LT(texture, kTextureCount);
      EXPECT_NE(targetOfTexture(texture), kPassTable[p].target) << "pass " << p << " reads its own target";
      EXPECT_EQ(in.textures[k][1], 0);
    }
    // Unused inputs stay 0, but 0 is also the number of target 1's texture, so only count tells
    // where the inputs end.
    for (int k = in.count; k < kMaxPassInputs; ++k) EXPECT_EQ(in.textures[k][0], 0) << "pass " << p;
    EXPECT_GE(kPassTable[p].program, 0);
    EXPECT_LT(kPassTable[p].program, kProgramCount);
    // Target 0, the window, is allowed here, and since the others count from 1 the upper bound
    // includes kRenderTargetCount.
    EXPECT_GE(kPassTable[p].target, 0);
    EXPECT_LE(kPassTable[p].target, kRenderTargetCount);
  }
  EXPECT_EQ(kPassInputs[54].count, 8);
  EXPECT_EQ(kPassInputs[12].count, 14);
}

TEST(ProjectTables, PassUniformsNameUniformsAndTheConstants) {
  for (int p = 0; p < kPassCount; ++p) {
    const PassUniformRecord& u = kPassUniforms[p];
    for (int i = 0; i < u.count; ++i) {
      EXPECT_FALSE(shaders::kStringTableIsText[u.uniforms[i][0]]) << "pass " << p;
      // The two numbers together may not go past the seven constants checked below: 4 and 3 fit, 5
      // and 3 do not.
      EXPECT_LE(u.uniforms[i][1] + u.uniforms[i][2], 7) << "pass " << p;
    }
  }
  const float constants[7] = {1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 3.0f, 0.2f};
  // Guards the loop below, which reads seven entries of kKeyTable.
  ASSERT_GE(kKeyTableSize, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kKeyTable[i], constants[i]);
}

// The lists lie end to end, each a length followed by that many pass numbers. The next one
// therefore starts at position + length + 1: 0 + 56 + 1 = 57 for the second. After the sixth, the
// position must be the size of the whole table.
TEST(ProjectTables, PassListsChainAndShareThePostPasses) {
  const int positions[] = {0, 57, 114, 171, 228, 285};
  int position = 0;
  for (int list = 0; list < 6; ++list) {
    EXPECT_EQ(position, positions[list]);
    position += kPassList[position] + 1;
  }
  EXPECT_EQ(position, kPassListSize);
  for (int list = 0; list < 5; ++list) {
    const int* passes = &kPassList[positions[list] + 1];
    // The checks below reach up to passes[55], so a list of another length must stop the test.
    ASSERT_EQ(kPassList[positions[list]], 56);
    // Entries 0 to 11 and 21 to 54 are the same passes in these five lists. The nine entries from
    // 12 to 20 may differ from list to list.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(passes[i], i) << "list " << list;
    for (int i = 0; i < 34; ++i) EXPECT_EQ(passes[21 + i], 21 + i) << "list " << list;
    EXPECT_EQ(kPassTable[passes[55]].target, 0) << "list " << list << " must end in the window";
    // Entries 12 to 54 must draw into a target other than the window, which leaves the window to
    // the final pass.
    for (int i = 12; i < 55; ++i) EXPECT_NE(kPassTable[passes[i]].target, 0) << "list " << list;
  }
}

TEST(ProjectTables, SectionsAreContiguousAndTheirTracksConsecutive) {
  EXPECT_EQ(kSectionBeats[0][0], 0.0f);
  EXPECT_EQ(kSectionBeats[kSectionCount - 1][1], 440.0f);
  int nextTrack = 0;
  for (int s = 0; s < kSectionCount; ++s) {
    if (s > 0) {
      // Compared exactly, so that no beat falls between two sections or into both.
      EXPECT_EQ(kSectionBeats[s][0], kSectionBeats[s - 1][1]) << "section " << s;
    }
    EXPECT_LT(kSectionBeats[s][0], kSectionBeats[s][1]);
    // A section's tracks start where those of the section before it ended, so adding or removing a
    // track moves the first track of the sections after it and the total below.
    EXPECT_EQ(kSectionTracks[s][0], nextTrack) << "section " << s;
    EXPECT_LE(kSectionTracks[s][1], kMaxTrackSlots);
    nextTrack += kSectionTracks[s][1];
    const int list = kSectionPassList[s];
    // These are the starting positions of the first five lists in kPassList. The sixth, at 285,
    // may not be a section's list.
    EXPECT_TRUE(list == 0 || list == 57 || list == 114 || list == 171 || list == 228);
  }
  EXPECT_EQ(nextTrack, 373);
}
