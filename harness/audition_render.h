// Renders the audition score through the shipped patch with the engine's
// render loop, and records after each block which wake nodes are awake and
// how many voices each instrument has, so tests and the bench can look at
// each instrument's solo. Runs on the calling thread; frees the engine after.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace patch_audition {

constexpr int kInstruments = 16;
constexpr int kFramesPerTick = 64;

// A stretch of the score in ticks (blocks): [startTick, endTick).
struct Window {
  int instrument = -1;  // -1 for the section where all play
  uint32_t startTick = 0, endTick = 0;
};

struct AuditionScore {
  std::string source;
  std::vector<Window> solos;  // one per instrument, in instrument order
  Window together;
};

// Reads the score and its '# solo A START END' / '# together START END' lines.
// Empty string or the reason it cannot be used.
std::string loadAuditionScore(const std::string& path, AuditionScore* score);

// The score cut at endTick, with only the events of the given instruments that
// start before it. It renders as the whole score does wherever only those
// instruments play, and costs little more than their parts.
std::string auditionExcerpt(const AuditionScore& score, const std::vector<int>& instruments, uint32_t endTick);

struct AuditionRender {
  std::vector<float> frames;                  // interleaved left/right
  std::vector<uint16_t> awake;                // per block: bit a = wake node of instrument a awake after it
  std::vector<uint8_t> voices[kInstruments];  // per block: sounding voices of the instrument after it
  std::vector<double> blockSeconds;           // per block wall time, when timed
  int64_t peakLiveBlocks = 0;                 // most allocator blocks alive at a block end
};

// Compiles the score against the built-in patch, starts the engine with the
// built-in substitute bank (or, with emptyBank, no samples at all), renders
// every block and shuts the engine down. Empty string or the error.
std::string renderAudition(const std::string& scoreSource, bool timeBlocks, bool emptyBank, AuditionRender* out);

struct Levels {
  double rms = 0, peak = 0;  // over both channels
};
Levels levelsOf(const AuditionRender& render, const Window& window);

}  // namespace patch_audition
