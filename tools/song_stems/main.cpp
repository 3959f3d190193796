// song_stems: renders the song with only some instruments heard, through the
// real master bus (see solo_mix.h), as a 32-bit float stereo WAV of the song's
// frames, on one thread with a progress line. The sample bank is the built-in
// substitute, as for `demo --wav` without DEMO_SOUND_BANK.
// Usage: song_stems [--song SCORE] OUT.wav INSTRUMENT...   (0..15; all given are heard)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "synth/bank_choice.h"
#include "synth/builtin_patch.h"
#include "synth/render_thread.h"
#include "synth/score/song_loader.h"
#include "synth/song.h"
#include "synth/synth_init.h"
#include "synth/wav_export.h"
#include "tools/song_stems/solo_mix.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: song_stems [--song SCORE] OUT.wav INSTRUMENT...   (instruments 0..15)\n");
  return 2;
}

// Prints its own message on failure, so the caller only has to pick the exit code. An empty file
// still counts as read and reaches the compiler as empty text.
bool loadScore(const std::string& path, synth::SongBlock* song) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string errors;
  if (!in) {
    std::fprintf(stderr, "song_stems: cannot read %s\n", path.c_str());
    return false;
  }
  if (!synth::compileSongSource(path, text.str(), song, &errors)) {
    std::fprintf(stderr, "%s", errors.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  synth::SongBlock song = synth::builtinSong();
  if (args.size() >= 2 && args[0] == "--song") {
    if (!loadScore(args[1], &song)) return 2;
    // With the option and its value gone, args[0] is the output path and the instruments start at
    // args[1], whichever form was used.
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2) return usage();
  unsigned heard = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    char* end = nullptr;
    const long a = std::strtol(args[i].c_str(), &end, 10);
    // strtol turns an empty argument into 0 with *end at the terminator, so without the empty()
    // test "" would select instrument 0. The *end test refuses trailing text such as "3x".
    if (args[i].empty() || *end != 0 || a < 0 || a > 15) return usage();
    // Instruments 1 and 7 give 0x82; naming one twice changes nothing.
    heard |= 1u << a;
  }
  synth::setBankChoice(synth::BankChoice{}, false);
  if (std::string problem = synth::synthInit(synth::kBuiltinPatch, &song); !problem.empty()) {
    std::fprintf(stderr, "song_stems: %s\n", problem.c_str());
    return 2;
  }
  // The graph's inputs will point into this deque, so it must outlive the rendering; growing a
  // deque at its end leaves earlier elements where they are.
  std::deque<synth::SynthNode> mutes;
  song_stems::soloInstruments(heard, &mutes);
  const synth::SongHeader h = song.header();
  const int64_t frames = h.totalSamples;
  // Rounds up to whole ticks: 1000 frames at 300 per tick need 4 blocks, so the buffer has room
  // for 1200 stereo frames.
  const int64_t blocks = (frames + h.samplesPerTick - 1) / h.samplesPerTick;
  std::vector<float> out(static_cast<size_t>(blocks * h.samplesPerTick * 2));
  int shown = -1;
  synth::renderSong(song, out.data(), [&](int64_t done) {
    const int percent = static_cast<int>(done * 100 / (frames > 0 ? frames : 1));
    // Prints only when the percentage enters another step of five: 14 after 12 is silent, 15
    // prints.
    if (percent / 5 != shown / 5) std::fprintf(stderr, "\rsong_stems: %s %3d%%", args[0].c_str(), percent);
    shown = percent;
  });
  std::fputc('\n', stderr);
  synth::synthShutdown();
  std::ofstream file(args[0], std::ios::binary);
  const std::vector<uint8_t> header = synth::wavHeader(frames);
  file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  // Writes just the song's frames, matching the header; the last block's padding is left out.
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(frames * 2 * sizeof(float)));
  // Flushing brings out errors still hidden by buffering; a failed open or earlier write also ends
  // up here.
  if (!file.flush()) {
    std::fprintf(stderr, "song_stems: cannot write %s\n", args[0].c_str());
    return 1;
  }
  return 0;
}
