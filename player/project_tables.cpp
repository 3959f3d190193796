// The project tables: programs and their fragment slots, render targets,
// passes with their inputs and constant uniforms, pass lists and sections.
// Constant data, read-only for the life of the process.
#include "player/project_tables.h"

namespace player {

// {fragment count, first slot}
const ProgramRecord kProgramTable[kProgramCount] = {
    {4, 0},     // 0: precalc texture for render target 1
    {4, 4},     // 1: precalc texture for render target 2
    {4, 8},     // 2: precalc texture for render target 3
    {5, 12},    // 3: precalc texture for render target 4
    {5, 17},    // 4: precalc texture for render target 5
    {5, 22},    // 5: precalc texture for render target 6
    {4, 27},    // 6: precalc texture for render target 7
    {4, 31},    // 7: precalc texture for render target 8
    {5, 35},    // 8: precalc texture for render target 9
    {5, 40},    // 9: precalc texture for render target 10
    {5, 45},    // 10: precalc texture for render target 11
    {5, 50},    // 11: precalc texture for render target 12
    {15, 55},   // 12: desert wall scene (scene pass)
    {3, 70},    // 13: reflection upsample
    {3, 73},    // 14: reflection blur
    {3, 76},    // 15: reflection combine
    {5, 79},    // 16: edge detection
    {6, 84},    // 17: laser and title overlay
    {1, 90},    // 18: anti-aliasing
    {2, 91},    // 19: depth of field, vertical
    {2, 93},    // 20: depth of field, diagonals
    {1, 95},    // 21: 2×2 downsample
    {1, 96},    // 22: bloom blur
    {1, 97},    // 23: bloom composite
    {6, 98},    // 24: final grade
    {15, 104},  // 25: morph hall scene (scene pass)
    {3, 119},   // 26: reflection upsample
    {3, 122},   // 27: reflection blur
    {3, 125},   // 28: reflection combine
    {5, 128},   // 29: edge detection
    {6, 133},   // 30: blast-beam overlay
    {6, 139},   // 31: final grade
    {15, 145},  // 32: goo sea scene (scene pass)
    {3, 160},   // 33: reflection upsample
    {3, 163},   // 34: reflection blur
    {3, 166},   // 35: reflection combine
    {5, 169},   // 36: edge detection
    {6, 174},   // 37: plain copy overlay
    {6, 180},   // 38: final grade
    {15, 186},  // 39: map screen scene (scene pass)
    {15, 201},  // 40: core sphere scene (scene pass)
    {3, 216},   // 41: reflection upsample
    {3, 219},   // 42: reflection blur
    {3, 222},   // 43: reflection combine
    {5, 225},   // 44: edge detection
    {6, 230},   // 45: laser overlay
    {6, 236},   // 46: final grade
};

// StringTable index of every slot; program p uses its count slots from its first.
const int kFragmentSlots[kFragmentSlotCount] = {
    0,  1,  2,  3,                                               // program 0
    0,  1,  2,  4,                                               // program 1
    0,  1,  2,  5,                                               // program 2
    0,  1,  2,  6,  7,                                           // program 3
    0,  1,  2,  6,  8,                                           // program 4
    0,  1,  2,  6,  9,                                           // program 5
    0,  1,  2,  10,                                              // program 6
    0,  1,  2,  11,                                              // program 7
    0,  1,  2,  6,  12,                                          // program 8
    0,  1,  2,  6,  13,                                          // program 9
    0,  1,  2,  6,  14,                                          // program 10
    0,  1,  2,  6,  15,                                          // program 11
    0,  16, 1,  2,  17, 6,  18, 19, 20, 21, 22, 23, 24, 25, 26,  // program 12
    0,  16, 27,                                                  // program 13
    0,  16, 28,                                                  // program 14
    0,  16, 31,                                                  // program 15
    0,  1,  2,  16, 32,                                          // program 16
    0,  1,  2,  6,  16, 33,                                      // program 17
    34,                                                          // program 18
    35, 36,                                                      // program 19
    35, 37,                                                      // program 20
    38,                                                          // program 21
    39,                                                          // program 22
    40,                                                          // program 23
    0,  1,  2,  6,  16, 42,                                      // program 24
    0,  57, 1,  2,  17, 6,  58, 59, 60, 61, 22, 23, 62, 25, 26,  // program 25
    0,  57, 27,                                                  // program 26
    0,  57, 28,                                                  // program 27
    0,  57, 31,                                                  // program 28
    0,  1,  2,  57, 32,                                          // program 29
    0,  1,  2,  6,  57, 63,                                      // program 30
    0,  1,  2,  6,  57, 42,                                      // program 31
    0,  67, 1,  2,  17, 6,  68, 69, 70, 71, 22, 23, 72, 25, 26,  // program 32
    0,  67, 27,                                                  // program 33
    0,  67, 28,                                                  // program 34
    0,  67, 31,                                                  // program 35
    0,  1,  2,  67, 32,                                          // program 36
    0,  1,  2,  6,  67, 73,                                      // program 37
    0,  1,  2,  6,  67, 42,                                      // program 38
    0,  67, 1,  2,  17, 6,  86, 87, 88, 61, 22, 23, 89, 25, 26,  // program 39
    0,  91, 1,  2,  17, 6,  92, 93, 94, 95, 22, 23, 96, 25, 26,  // program 40
    0,  91, 27,                                                  // program 41
    0,  91, 28,                                                  // program 42
    0,  91, 31,                                                  // program 43
    0,  1,  2,  91, 32,                                          // program 44
    0,  1,  2,  6,  91, 97,                                      // program 45
    0,  1,  2,  6,  91, 42,                                      // program 46
};

// Targets 1..28: {draw buffers, width, height, divisor, precalc, reserved};
// width and height 0 follow the window.
const RenderTargetRecord kRenderTargets[kRenderTargetCount] = {
    {1, 4096, 4096, 1, 1, 0},  // target 1: textures 0
    {1, 0, 0, 1, 1, 0},        // target 2: textures 1
    {1, 1024, 1024, 1, 1, 0},  // target 3: textures 2
    {1, 1024, 1024, 1, 1, 0},  // target 4: textures 3
    {1, 2048, 2048, 1, 1, 0},  // target 5: textures 4
    {2, 2048, 2048, 1, 1, 0},  // target 6: textures 5, 6
    {1, 2048, 2048, 1, 1, 0},  // target 7: textures 7
    {1, 512, 512, 1, 1, 0},    // target 8: textures 8
    {2, 4096, 4096, 1, 1, 0},  // target 9: textures 9, 10
    {1, 4096, 4096, 1, 1, 0},  // target 10: textures 11
    {2, 2048, 2048, 1, 1, 0},  // target 11: textures 12, 13
    {1, 1024, 1024, 1, 1, 0},  // target 12: textures 14
    {3, 0, 0, 1, 0, 0},        // target 13: textures 15, 16, 17
    {1, 0, 0, 1, 0, 0},        // target 14: textures 18
    {1, 0, 0, 1, 0, 0},        // target 15: textures 19
    {1, 0, 0, 1, 0, 0},        // target 16: textures 20
    {1, 0, 0, 2, 0, 0},        // target 17: textures 21
    {1, 0, 0, 4, 0, 0},        // target 18: textures 22
    {1, 0, 0, 8, 0, 0},        // target 19: textures 23
    {1, 0, 0, 16, 0, 0},       // target 20: textures 24
    {1, 0, 0, 32, 0, 0},       // target 21: textures 25
    {1, 0, 0, 64, 0, 0},       // target 22: textures 26
    {1, 0, 0, 2, 0, 0},        // target 23: textures 27
    {1, 0, 0, 4, 0, 0},        // target 24: textures 28
    {1, 0, 0, 8, 0, 0},        // target 25: textures 29
    {1, 0, 0, 16, 0, 0},       // target 26: textures 30
    {1, 0, 0, 32, 0, 0},       // target 27: textures 31
    {1, 0, 0, 64, 0, 0},       // target 28: textures 32
};

// {program, target}; target 0 is the window.
const PassRecord kPassTable[kPassCount] = {
    {0, 1},    // pass 0
    {1, 2},    // pass 1
    {2, 3},    // pass 2
    {3, 4},    // pass 3
    {4, 5},    // pass 4
    {5, 6},    // pass 5
    {6, 7},    // pass 6
    {7, 8},    // pass 7
    {8, 9},    // pass 8
    {9, 10},   // pass 9
    {10, 11},  // pass 10
    {11, 12},  // pass 11
    {12, 13},  // pass 12
    {13, 14},  // pass 13
    {14, 15},  // pass 14
    {14, 14},  // pass 15
    {14, 15},  // pass 16
    {14, 14},  // pass 17
    {15, 15},  // pass 18
    {16, 14},  // pass 19
    {17, 15},  // pass 20
    {18, 14},  // pass 21
    {19, 15},  // pass 22
    {20, 16},  // pass 23
    {21, 17},  // pass 24
    {21, 18},  // pass 25
    {21, 19},  // pass 26
    {21, 20},  // pass 27
    {21, 21},  // pass 28
    {21, 22},  // pass 29
    {22, 23},  // pass 30
    {22, 17},  // pass 31
    {22, 23},  // pass 32
    {22, 17},  // pass 33
    {22, 24},  // pass 34
    {22, 18},  // pass 35
    {22, 24},  // pass 36
    {22, 18},  // pass 37
    {22, 25},  // pass 38
    {22, 19},  // pass 39
    {22, 25},  // pass 40
    {22, 19},  // pass 41
    {22, 26},  // pass 42
    {22, 20},  // pass 43
    {22, 26},  // pass 44
    {22, 20},  // pass 45
    {22, 27},  // pass 46
    {22, 21},  // pass 47
    {22, 27},  // pass 48
    {22, 21},  // pass 49
    {22, 28},  // pass 50
    {22, 22},  // pass 51
    {22, 28},  // pass 52
    {22, 22},  // pass 53
    {23, 15},  // pass 54
    {24, 0},   // pass 55
    {25, 13},  // pass 56
    {26, 14},  // pass 57
    {27, 15},  // pass 58
    {27, 14},  // pass 59
    {27, 15},  // pass 60
    {27, 14},  // pass 61
    {28, 15},  // pass 62
    {29, 14},  // pass 63
    {30, 15},  // pass 64
    {31, 0},   // pass 65
    {32, 13},  // pass 66
    {33, 14},  // pass 67
    {34, 15},  // pass 68
    {34, 14},  // pass 69
    {34, 15},  // pass 70
    {34, 14},  // pass 71
    {35, 15},  // pass 72
    {36, 14},  // pass 73
    {37, 15},  // pass 74
    {38, 0},   // pass 75
    {39, 13},  // pass 76
    {40, 13},  // pass 77
    {41, 14},  // pass 78
    {42, 15},  // pass 79
    {42, 14},  // pass 80
    {42, 15},  // pass 81
    {42, 14},  // pass 82
    {43, 15},  // pass 83
    {44, 14},  // pass 84
    {45, 15},  // pass 85
    {46, 0},   // pass 86
};

// {input count, {texture number, reserved} x 14}; input k binds uImages[k].
const PassInputRecord kPassInputs[kPassCount] = {
    {0, {}},  // pass 0
    {0, {}},  // pass 1
    {0, {}},  // pass 2
    {0, {}},  // pass 3
    {0, {}},  // pass 4
    {0, {}},  // pass 5
    {0, {}},  // pass 6
    {0, {}},  // pass 7
    {0, {}},  // pass 8
    {0, {}},  // pass 9
    {0, {}},  // pass 10
    {0, {}},  // pass 11
    {14,
     {{0, 0},
      {2, 0},
      {3, 0},
      {4, 0},
      {5, 0},
      {6, 0},
      {7, 0},
      {8, 0},
      {9, 0},
      {10, 0},
      {11, 0},
      {12, 0},
      {13, 0},
      {14, 0}}},                                                                   // pass 12
    {1, {{16, 0}}},                                                                // pass 13
    {1, {{18, 0}}},                                                                // pass 14
    {1, {{19, 0}}},                                                                // pass 15
    {1, {{18, 0}}},                                                                // pass 16
    {1, {{19, 0}}},                                                                // pass 17
    {2, {{15, 0}, {18, 0}}},                                                       // pass 18
    {2, {{19, 0}, {17, 0}}},                                                       // pass 19
    {4, {{18, 0}, {0, 0}, {17, 0}, {6, 0}}},                                       // pass 20
    {1, {{19, 0}}},                                                                // pass 21
    {1, {{18, 0}}},                                                                // pass 22
    {1, {{19, 0}}},                                                                // pass 23
    {1, {{20, 0}}},                                                                // pass 24
    {1, {{21, 0}}},                                                                // pass 25
    {1, {{22, 0}}},                                                                // pass 26
    {1, {{23, 0}}},                                                                // pass 27
    {1, {{24, 0}}},                                                                // pass 28
    {1, {{25, 0}}},                                                                // pass 29
    {1, {{21, 0}}},                                                                // pass 30
    {1, {{27, 0}}},                                                                // pass 31
    {1, {{21, 0}}},                                                                // pass 32
    {1, {{27, 0}}},                                                                // pass 33
    {1, {{22, 0}}},                                                                // pass 34
    {1, {{28, 0}}},                                                                // pass 35
    {1, {{22, 0}}},                                                                // pass 36
    {1, {{28, 0}}},                                                                // pass 37
    {1, {{23, 0}}},                                                                // pass 38
    {1, {{29, 0}}},                                                                // pass 39
    {1, {{23, 0}}},                                                                // pass 40
    {1, {{29, 0}}},                                                                // pass 41
    {1, {{24, 0}}},                                                                // pass 42
    {1, {{30, 0}}},                                                                // pass 43
    {1, {{24, 0}}},                                                                // pass 44
    {1, {{30, 0}}},                                                                // pass 45
    {1, {{25, 0}}},                                                                // pass 46
    {1, {{31, 0}}},                                                                // pass 47
    {1, {{25, 0}}},                                                                // pass 48
    {1, {{31, 0}}},                                                                // pass 49
    {1, {{26, 0}}},                                                                // pass 50
    {1, {{32, 0}}},                                                                // pass 51
    {1, {{26, 0}}},                                                                // pass 52
    {1, {{32, 0}}},                                                                // pass 53
    {8, {{20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {1, 0}}},  // pass 54
    {2, {{19, 0}, {11, 0}}},                                                       // pass 55
    {14,
     {{0, 0},
      {2, 0},
      {3, 0},
      {4, 0},
      {5, 0},
      {6, 0},
      {7, 0},
      {8, 0},
      {9, 0},
      {10, 0},
      {11, 0},
      {12, 0},
      {13, 0},
      {14, 0}}},                              // pass 56
    {1, {{16, 0}}},                           // pass 57
    {1, {{18, 0}}},                           // pass 58
    {1, {{19, 0}}},                           // pass 59
    {1, {{18, 0}}},                           // pass 60
    {1, {{19, 0}}},                           // pass 61
    {2, {{15, 0}, {18, 0}}},                  // pass 62
    {2, {{19, 0}, {17, 0}}},                  // pass 63
    {4, {{18, 0}, {0, 0}, {17, 0}, {6, 0}}},  // pass 64
    {2, {{19, 0}, {11, 0}}},                  // pass 65
    {14,
     {{0, 0},
      {2, 0},
      {3, 0},
      {4, 0},
      {5, 0},
      {6, 0},
      {7, 0},
      {8, 0},
      {9, 0},
      {10, 0},
      {11, 0},
      {12, 0},
      {13, 0},
      {14, 0}}},                              // pass 66
    {1, {{16, 0}}},                           // pass 67
    {1, {{18, 0}}},                           // pass 68
    {1, {{19, 0}}},                           // pass 69
    {1, {{18, 0}}},                           // pass 70
    {1, {{19, 0}}},                           // pass 71
    {2, {{15, 0}, {18, 0}}},                  // pass 72
    {2, {{19, 0}, {17, 0}}},                  // pass 73
    {4, {{18, 0}, {0, 0}, {17, 0}, {6, 0}}},  // pass 74
    {2, {{19, 0}, {11, 0}}},                  // pass 75
    {14,
     {{0, 0},
      {2, 0},
      {3, 0},
      {4, 0},
      {5, 0},
      {6, 0},
      {7, 0},
      {8, 0},
      {9, 0},
      {10, 0},
      {11, 0},
      {12, 0},
      {13, 0},
      {14, 0}}},  // pass 76
    {14,
     {{0, 0},
      {2, 0},
      {3, 0},
      {4, 0},
      {5, 0},
      {6, 0},
      {7, 0},
      {8, 0},
      {9, 0},
      {10, 0},
      {11, 0},
      {12, 0},
      {13, 0},
      {14, 0}}},                              // pass 77
    {1, {{16, 0}}},                           // pass 78
    {1, {{18, 0}}},                           // pass 79
    {1, {{19, 0}}},                           // pass 80
    {1, {{18, 0}}},                           // pass 81
    {1, {{19, 0}}},                           // pass 82
    {2, {{15, 0}, {18, 0}}},                  // pass 83
    {2, {{19, 0}, {17, 0}}},                  // pass 84
    {4, {{18, 0}, {0, 0}, {17, 0}, {6, 0}}},  // pass 85
    {2, {{19, 0}, {11, 0}}},                  // pass 86
};

// {uniform count, {StringTable name, KeyTable offset, component count} x 2}.
const PassUniformRecord kPassUniforms[kPassCount] = {
    {0, {}},                        // pass 0
    {0, {}},                        // pass 1
    {0, {}},                        // pass 2
    {0, {}},                        // pass 3
    {0, {}},                        // pass 4
    {0, {}},                        // pass 5
    {0, {}},                        // pass 6
    {0, {}},                        // pass 7
    {0, {}},                        // pass 8
    {0, {}},                        // pass 9
    {0, {}},                        // pass 10
    {0, {}},                        // pass 11
    {0, {}},                        // pass 12
    {0, {}},                        // pass 13
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 14: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 15: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 16: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 17: uDirection = 3, 2; uBlurSize = 5, 1
    {0, {}},                        // pass 18
    {0, {}},                        // pass 19
    {0, {}},                        // pass 20
    {0, {}},                        // pass 21
    {0, {}},                        // pass 22
    {0, {}},                        // pass 23
    {0, {}},                        // pass 24
    {0, {}},                        // pass 25
    {0, {}},                        // pass 26
    {0, {}},                        // pass 27
    {0, {}},                        // pass 28
    {0, {}},                        // pass 29
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 30: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 31: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 32: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 33: uDirection = 3, 2; uBlurSize = 5, 1
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 34: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 35: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 36: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 37: uDirection = 3, 2; uBlurSize = 5, 1
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 38: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 39: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 40: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 41: uDirection = 3, 2; uBlurSize = 5, 1
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 42: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 43: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 44: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 45: uDirection = 3, 2; uBlurSize = 5, 1
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 46: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 47: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 48: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 49: uDirection = 3, 2; uBlurSize = 5, 1
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 50: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 51: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 52: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 53: uDirection = 3, 2; uBlurSize = 5, 1
    {1, {{41, 6, 1}}},              // pass 54: uBloom = 6, 1
    {0, {}},                        // pass 55
    {0, {}},                        // pass 56
    {0, {}},                        // pass 57
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 58: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 59: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 60: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 61: uDirection = 3, 2; uBlurSize = 5, 1
    {0, {}},                        // pass 62
    {0, {}},                        // pass 63
    {0, {}},                        // pass 64
    {0, {}},                        // pass 65
    {0, {}},                        // pass 66
    {0, {}},                        // pass 67
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 68: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 69: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 70: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 71: uDirection = 3, 2; uBlurSize = 5, 1
    {0, {}},                        // pass 72
    {0, {}},                        // pass 73
    {0, {}},                        // pass 74
    {0, {}},                        // pass 75
    {0, {}},                        // pass 76
    {0, {}},                        // pass 77
    {0, {}},                        // pass 78
    {2, {{29, 0, 2}, {30, 2, 1}}},  // pass 79: uDirection = 0, 2; uBlurSize = 2, 1
    {2, {{29, 3, 2}, {30, 2, 1}}},  // pass 80: uDirection = 3, 2; uBlurSize = 2, 1
    {2, {{29, 0, 2}, {30, 5, 1}}},  // pass 81: uDirection = 0, 2; uBlurSize = 5, 1
    {2, {{29, 3, 2}, {30, 5, 1}}},  // pass 82: uDirection = 3, 2; uBlurSize = 5, 1
    {0, {}},                        // pass 83
    {0, {}},                        // pass 84
    {0, {}},                        // pass 85
    {0, {}},                        // pass 86
};

// Pass lists one after another, each a count and that many pass numbers;
// a list is named by the position of its count.
// clang-format off
const int kPassList[kPassListSize] = {
    // position 0
    56,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
    // position 57
    56,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 56, 57, 58, 59, 60, 61, 62, 63, 64, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 65,
    // position 114
    56,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 66, 67, 68, 69, 70, 71, 72, 73, 74, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 75,
    // position 171
    56,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 76, 67, 68, 69, 70, 71, 72, 73, 74, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 75,
    // position 228
    56,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 77, 78, 79, 80, 81, 82, 83, 84, 85, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 86,
    // position 285
    0,
};
// clang-format on

// Sections 0..23: the position of their pass list in kPassList. (Their beats are
// kSectionBeats; their tracks, kSectionTracks, come from the key compiler.)
const int kSectionPassList[kSectionCount] = {
    0, 0, 0, 0, 0, 0, 57, 114, 114, 114, 114, 114, 114, 114, 171, 228, 228, 228, 228, 228, 228, 228, 228, 228,
};

}  // namespace player
