// synthInit in its fixed order; every check runs before anything is built.
#include "synth/synth_init.h"

#include <cstring>

#include "synth/aligned_alloc.h"
#include "synth/bank_choice.h"
#include "synth/dsp_math.h"
#include "synth/graph_builder.h"
#include "synth/node_types.h"
#include "synth/patch_check.h"
#include "synth/sample_bank.h"
#include "synth/song.h"
#include "synth/voice_blocks.h"
#include "synth/voice_schedule.h"

namespace synth {

namespace {

// Note delivery reaches the wake node and the voice managers of every played
// instrument through nodeTable: they must have been built from the root.
std::string checkPlayedInstruments(const PatchGraph& patch, uint32_t played) {
  for (int a = 0; a < kInstrumentCount; ++a) {
    if (((played >> a) & 1) == 0) continue;
    const uint32_t mixer = mixerWord(patch, a);  // the song check found it for every played instrument
    bool built = nodeTable[wakeWord(a)] != nullptr;
    for (int k = 0; k < headerInputCount(patch.words[mixer]); ++k)
      built = built && nodeTable[patch.words[mixer + 1 + k]] != nullptr;
    if (!built)
      return "instrument " + std::to_string(a) + ": its wake node or voice managers are not reachable from the root";
  }
  return {};
}

}  // namespace

std::string synthInit(const PatchGraph& patch, SongBlock* song) {
  buildNodeTypeTables();
  if (std::string problem = checkPatch(patch); !problem.empty()) return "patch: " + problem;
  uint32_t played = 0;
  if (song != nullptr) {
    if (std::string problem = checkSong(*song, patch, &played); !problem.empty()) return "song: " + problem;
  }
  // Must precede the table allocation and song decoding, because it nulls nodeTable and zeroes the
  // tempo and controller values.
  synthShutdown();
  expandDspConstants();
  allocateNodeTables(patch);
  // Ticks start at 1 because lastTick 0 means never evaluated; 1 is also a control tick.
  sampleTick = 1;
  if (song != nullptr) decodeSong(*song);
  // A float fills two 16-bit words, so mono constants step by 2 and stereo ones by 4.
  for (uint32_t w = patch.constBase; w < patch.stereoBase; w += 2) createNode(kConstant, 1, w, true);
  for (uint32_t w = patch.stereoBase; w < patch.wordCount; w += 4) createNode(kConstant, 2, w, true);
  buildNode(kRootWord, BuildMode::kGlobal);
  // Needs the filled nodeTable, so it runs after the build and undoes it on failure.
  if (std::string problem = checkPlayedInstruments(patch, played); !problem.empty()) {
    synthShutdown();
    return "song: " + problem;
  }
  // Reads both nodeTable and the expanded constants.
  prepareVoiceBlocks(patch);
  loadSampleBank();
  return {};
}

void synthShutdown() {
  clearVoiceBlocks();
  forgetVoicePlans();
  releaseAllBlocks();
  clearSampleBank();
  nodeTable = nullptr;
  buildStamps = nullptr;
  voiceSerial = 0;
  sampleTick = 0;
  currentVoice = nullptr;
  tempoPair = zeroPair();
  std::memset(controllerValues, 0, sizeof controllerValues);
}

}  // namespace synth
