// The project tables that drive the player: which programs exist and which
// texts they are made of, the render targets, the passes with their inputs
// and constant uniforms, the pass lists, the sections of the timeline, and the
// animation tracks with their key data. All constant; indexes are small ints.
#pragma once

namespace player {

inline constexpr int kProgramCount = 47;
inline constexpr int kFragmentSlotCount = 242;
inline constexpr int kRenderTargetCount = 28;  // targets 1..28; target 0 is the window
inline constexpr int kTextureCount = 33;
inline constexpr int kPassCount = 87;
inline constexpr int kPassListSize = 286;
inline constexpr int kSectionCount = 24;
inline constexpr int kMaxPassInputs = 14;
inline constexpr int kMaxPassUniforms = 2;
inline constexpr int kMaxTrackSlots = 20;  // most tracks any section has

struct ProgramRecord {
  int fragmentCount;
  int firstSlot;  // into kFragmentSlots
};

struct RenderTargetRecord {
  int drawBuffers;  // 1..3, one texture each
  int width;        // 0: the window's client size
  int height;
  int divisor;  // the size used is width / divisor by height / divisor
  int precalc;  // 1: drawn once at start-up, textures repeat; 0: every frame, clamped
  int reserved;
};

struct PassRecord {
  int program;
  int target;  // 0 = the window
};

struct PassInputRecord {
  int count;
  int textures[kMaxPassInputs][2];  // {texture number, reserved}
};

struct PassUniformRecord {
  int count;
  int uniforms[kMaxPassUniforms][3];  // {StringTable name, KeyTable offset, component count}
};

// One animated uniform of a section: each component reads a run of keys of
// four floats {in-tangent, time, value, out-tangent} in the KeyTable.
struct UniformTrack {
  int name;        // StringTable index
  int components;  // 1..4
  int runs[4][2];  // {KeyTable offset, float count}
};

extern const ProgramRecord kProgramTable[kProgramCount];
extern const int kFragmentSlots[kFragmentSlotCount];
extern const RenderTargetRecord kRenderTargets[kRenderTargetCount];  // index = target - 1
extern const PassRecord kPassTable[kPassCount];
extern const PassInputRecord kPassInputs[kPassCount];
extern const PassUniformRecord kPassUniforms[kPassCount];
extern const int kPassList[kPassListSize];
extern const int kSectionPassList[kSectionCount];   // position in kPassList
extern const int kSectionTracks[kSectionCount][2];  // {first UniformTrack, count}

// Animation data: the tracks of every section in section order, and the key
// floats. KeyTable offsets 0..6 hold the pass constants.
extern const int kUniformTrackCount;
extern const UniformTrack kUniformTracks[];
extern const int kKeyTableSize;
extern const float kKeyTable[];

// {start, end} of each section in song beats; the sections tile the show.
inline constexpr float kSectionBeats[kSectionCount][2] = {
    {0.0f, 32.0f},     // section 0
    {32.0f, 48.0f},    // section 1
    {48.0f, 64.0f},    // section 2
    {64.0f, 72.0f},    // section 3
    {72.0f, 88.0f},    // section 4
    {88.0f, 128.0f},   // section 5
    {128.0f, 192.0f},  // section 6
    {192.0f, 208.0f},  // section 7
    {208.0f, 216.0f},  // section 8
    {216.0f, 224.0f},  // section 9
    {224.0f, 232.0f},  // section 10
    {232.0f, 248.0f},  // section 11
    {248.0f, 264.0f},  // section 12
    {264.0f, 272.0f},  // section 13
    {272.0f, 288.0f},  // section 14
    {288.0f, 304.0f},  // section 15
    {304.0f, 312.0f},  // section 16
    {312.0f, 328.0f},  // section 17
    {328.0f, 336.0f},  // section 18
    {336.0f, 344.0f},  // section 19
    {344.0f, 368.0f},  // section 20
    {368.0f, 376.0f},  // section 21
    {376.0f, 384.0f},  // section 22
    {384.0f, 440.0f},  // section 23
};

// The end of the show in beats: the last section's end. Every beat the command
// line takes is below it (a capture may end on it).
inline constexpr float kShowEndBeat = kSectionBeats[kSectionCount - 1][1];

inline const RenderTargetRecord& renderTarget(int target) { return kRenderTargets[target - 1]; }

// Texture number of the first output of `target` (1..kRenderTargetCount):
// textures are numbered through the targets in order, one per draw buffer.
inline int firstTexture(int target) {
  int texture = 0;
  for (int t = 1; t < target; ++t) texture += renderTarget(t).drawBuffers;
  return texture;
}

// How many textures the precalculated targets (drawn once at start-up) have.
inline int precalcTextureCount() {
  int count = 0;
  for (int t = 1; t <= kRenderTargetCount; ++t)
    if (renderTarget(t).precalc) count += renderTarget(t).drawBuffers;
  return count;
}

// The scenes' programs by name (kProgramTable rows): each scene's ray-marching
// scene pass and the overlay its pass list draws over it.
inline constexpr int kDesertWallSceneProgram = 12;
inline constexpr int kDesertWallOverlayProgram = 17;
inline constexpr int kMorphHallSceneProgram = 25;
inline constexpr int kMorphHallOverlayProgram = 30;
inline constexpr int kGooSeaSceneProgram = 32;
inline constexpr int kGooSeaOverlayProgram = 37;
inline constexpr int kMapScreenSceneProgram = 39;
inline constexpr int kCoreSphereSceneProgram = 40;
inline constexpr int kCoreSphereOverlayProgram = 45;

// The post-chain programs of the desert wall's pass list (kProgramTable rows).
// Every scene's list draws its own reflection, edge and grade programs (the
// same texts over its own define block) and shares the ones from anti-aliasing
// to the bloom composite.
inline constexpr int kReflectionUpsampleProgram = 13;
inline constexpr int kReflectionBlurProgram = 14;
inline constexpr int kReflectionCombineProgram = 15;
inline constexpr int kEdgeDetectionProgram = 16;
inline constexpr int kAntiAliasingProgram = 18;
inline constexpr int kDofVerticalProgram = 19;
inline constexpr int kDofDiagonalsProgram = 20;
inline constexpr int kDownsampleProgram = 21;
inline constexpr int kBloomBlurProgram = 22;
inline constexpr int kBloomCompositeProgram = 23;
inline constexpr int kFinalGradeProgram = 24;

// Sheet textures (drawn once at start-up) that the post chain samples;
// kSheetTextures names all of them.
inline constexpr int kNoiseSheetTexture = 0;
inline constexpr int kLensDirtTexture = 1;
inline constexpr int kScratchVectorTexture = 6;
inline constexpr int kMapSheetTexture = 11;

// Every scene pass draws into this target; its three outputs are these textures.
inline constexpr int kSceneTarget = 13;
inline constexpr int kSceneTextures[3] = {15, 16, 17};

}  // namespace player
