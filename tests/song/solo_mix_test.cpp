// The stems of tools/song_stems: the first seconds of the built-in song
// rendered with one group of instruments heard and with the rest heard add
// up to the full render, and the group alone differs from it.
#include "tools/song_stems/solo_mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "synth/bank_choice.h"
#include "synth/builtin_patch.h"
#include "synth/builtin_song.h"
#include "synth/render_thread.h"
#include "synth/song.h"
#include "synth/synth_init.h"

namespace {

constexpr int32_t kFrames = 6 * 44100;  // wind, voice and pad sound by then

std::vector<float> render(unsigned heard) {
  synth::SongBlock song;
  song.bytes.assign(synth::kBuiltinSongBytes, synth::kBuiltinSongBytes + synth::kBuiltinSongSize);
  synth::SongHeader h = song.header();
  h.totalSamples = kFrames;
  std::memcpy(song.bytes.data(), &h, sizeof h);
  synth::setBankChoice(synth::BankChoice{}, false);
  EXPECT_EQ(synth::synthInit(synth::kBuiltinPatch, &song), "");
  std::deque<synth::SynthNode> mutes;
  song_stems::soloInstruments(heard, &mutes);
  std::vector<float> out(static_cast<size_t>(kFrames) * 2 + 128);
  synth::renderSong(song, out.data());
  synth::synthShutdown();
  out.resize(static_cast<size_t>(kFrames) * 2);
  return out;
}

TEST(SoloMix, StemsAddUpToTheMix) {
  const unsigned group = 1u << 0 | 1u << 10;  // wind and voice
  const std::vector<float> all = render(0xFFFFu), some = render(group), rest = render(0xFFFFu & ~group);
  double error = 0, differ = 0, power = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    error = std::fmax(error, std::fabs(double{some[i]} + rest[i] - all[i]));
    differ = std::fmax(differ, std::fabs(double{some[i]} - all[i]));
    power += double{all[i]} * all[i];
  }
  EXPECT_GT(power, 0);
  EXPECT_LT(error, 1e-5);
  EXPECT_GT(differ, 1e-3);
}

}  // namespace
