// The render helper of the song tests.
#include "tests/song/song_render.h"

#include <cstring>

#include "synth/bank_choice.h"
#include "synth/builtin_patch.h"
#include "synth/builtin_song.h"
#include "synth/render_thread.h"
#include "synth/song.h"
#include "synth/synth_init.h"

namespace song_test {

std::string renderBuiltinSong(int32_t frames, std::vector<float>* out) {
  synth::SongBlock song;
  // A copy, because a shorter length is written back into its header.
  song.bytes.assign(synth::kBuiltinSongBytes, synth::kBuiltinSongBytes + synth::kBuiltinSongSize);
  synth::SongHeader h = song.header();
  // Zero, or a length not below the song's own, keeps the whole song.
  if (frames > 0 && frames < h.totalSamples) {
    h.totalSamples = frames;
    std::memcpy(song.bytes.data(), &h, sizeof h);
  }
  synth::setBankChoice(synth::BankChoice{}, false);
  if (std::string problem = synth::synthInit(synth::kBuiltinPatch, &song); !problem.empty()) return problem;
  // Rounds up to whole ticks: 1323000 frames at 64 per tick need 20672 blocks, or 1323008 frames,
  // with two floats per frame.
  const int64_t blocks = (h.totalSamples + h.samplesPerTick - 1) / h.samplesPerTick;
  out->assign(static_cast<size_t>(blocks * h.samplesPerTick * 2), 0.0f);
  synth::renderSong(song, out->data());
  synth::synthShutdown();
  return "";
}

}  // namespace song_test
