// Shared parts of the scene frame benchmarks: the command line, whole frames
// of a pass list timed at given beats, and field evaluations per pixel from a
// build of the scene program that counts its fField calls.
#pragma once

#include <string>
#include <vector>

#include "player/player_state.h"

namespace scenebench {

struct Options {
  int width = 640;
  int height = 360;
  int frames = 3;  // timed frames per beat
};

// [WIDTH HEIGHT [FRAMES]]; prints the usage line under `name` and returns false when bad.
bool parseOptions(int argc, char** argv, const char* name, Options* options);

// Milliseconds of the whole frame at `beat`, up to its glFinish.
double drawMs(player::PlayerState& state, float beat);

// Mean and fastest of `frames` timed frames (after one warm-up) per beat.
void printFrameTimes(player::PlayerState& state, const std::vector<float>& beats, int frames);

// The texts of scene program `program` (from the program table) with every
// fField call counted: a counting wrapper after its field text `fieldText`,
// and its last text (the frame's main) wrapped to store the count. The count
// lands in the alpha of the second output, which the reflection passes only read.
std::vector<std::string> countingTexts(int program, int fieldText);

// Compiles and links `texts` as scene program `program`, then draws it once
// on a 1x1 target (the driver may defer code generation to the first draw),
// and prints both times. For a cold build, set MESA_SHADER_CACHE_DISABLE
// before the context opens. Exits with a message when it does not link.
void printBuildTimes(int program, const std::vector<std::string>& texts);

// Swaps the counting build of `texts` in for program `program`, prints the
// mean and largest count per pixel at each beat, and puts the program back.
// Exits with a message when the counting build does not link.
void printFieldCounts(player::PlayerState& state, int program, const std::vector<std::string>& texts,
                      const std::vector<float>& beats);

}  // namespace scenebench
