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

// The texts of a scene program with every fField call counted: `head` up to
// and with the field text, `tail` from the bump text to the first frame text,
// then the second frame text. The count lands in the alpha of the second
// output, which the reflection passes only read.
std::vector<std::string> countingTexts(const std::vector<int>& head, const std::vector<int>& tail, int frame);

// The texts of a scene program: `head` up to and with the field text, `tail`
// from the bump text to the first frame text, then the second frame text.
std::vector<std::string> programTexts(const std::vector<int>& head, const std::vector<int>& tail, int frame);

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
