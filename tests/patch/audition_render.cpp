// The block loop of the audition render and the score's window lines.
#include "tests/patch/audition_render.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "synth/aligned_alloc.h"
#include "synth/bank_choice.h"
#include "synth/builtin_patch.h"
#include "synth/graph_builder.h"
#include "synth/numeric_mode.h"
#include "synth/score/song_compiler.h"
#include "synth/sequencer.h"
#include "synth/song.h"
#include "synth/synth_init.h"
#include "synth/voice_manager.h"

namespace patch_audition {

// Turns a song text into measurable audio: the text is scanned for "#" lines that mark tick
// windows, then compiled and played offline through the built-in patch, and any window of the
// result can be reduced to RMS and peak. Frames, wake bits and voice counts are all stored per
// block of one tick, so a window's ticks index them directly. Rendering works on the synth's
// global state, so renders must not overlap. Loader and renderer return an empty string on success
// and the error text otherwise.
std::string loadAuditionScore(const std::string& path, AuditionScore* score) {
  std::ifstream in(path);
  if (!in) return "cannot read " + path;
  std::stringstream text;
  text << in.rdbuf();
  score->source = text.str();
  score->solos.assign(kInstruments, Window{});
  std::istringstream lines(score->source);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string hash, kind;
    words >> hash >> kind;
    if (hash != "#" || (kind != "solo" && kind != "together")) continue;
    Window w;
    if (kind == "solo") words >> w.instrument;
    words >> w.startTick >> w.endTick;
    // A missing or non-numeric field leaves the stream failed, so short lines are refused here
    // too.
    if (!words || w.endTick <= w.startTick || w.instrument >= kInstruments) return "bad window line: " + line;
    (kind == "solo" ? score->solos[static_cast<size_t>(w.instrument)] : score->together) = w;
  }
  for (int a = 0; a < kInstruments; ++a) {
    if (score->solos[static_cast<size_t>(a)].instrument != a)
      return "no solo window for instrument " + std::to_string(a);
  }
  // An accepted window ends after it starts, so its unsigned end is at least 1 and 0 means that no
  // line was stored.
  if (score->together.endTick == 0) return "no together window";
  return "";
}

namespace {

// The voice managers of instrument a: the inputs of its mixer.
int soundingVoices(int a) {
  // Mixer records lie back to back, each a header word plus one word per input. With three inputs
  // on instrument 7 and one on the others, instrument 8's mixer starts 7 * 2 + 4 = 18 words after
  // the first.
  uint32_t mixer = synth::kFirstMixerWord;
  for (int b = 0; b < a; ++b) mixer += 1 + synth::headerInputCount(synth::kBuiltinPatch.words[mixer]);
  const synth::SynthNode* node = synth::nodeTable[mixer];
  int count = 0;
  for (int k = 0; k < node->inputCount; ++k) count += synth::voicePool(node->inputs[k])->voiceCount;
  return count;
}

}  // namespace

std::string renderAudition(const std::string& scoreSource, bool timeBlocks, bool emptyBank, AuditionRender* out) {
  song_compiler::CompiledSong compiled = song_compiler::compileSong(scoreSource, &synth::kBuiltinPatch);
  if (!compiled.errors.empty()) return song_compiler::formatErrors("audition", compiled.errors);
  synth::SongBlock song;
  song.bytes = compiled.bytes;
  synth::BankChoice bank;
  if (emptyBank) {
    bank.origin = synth::BankOrigin::kEnvironment;
    bank.path = "/nonexistent/no-bank.dls";  // an unreadable file loads no samples
  }
  // Must precede synthInit, which starts the synth with this choice; the default is put back
  // afterwards so the empty bank doesn't reach a later start.
  synth::setBankChoice(bank, false);
  if (std::string problem = synth::synthInit(synth::kBuiltinPatch, &song); !problem.empty()) return problem;
  synth::setBankChoice(synth::BankChoice{}, false);

  const synth::SongHeader header = song.header();
  // Rounds up so a partial last tick is still rendered whole: 1001 samples at 100 per tick give 11
  // blocks, hence 2200 interleaved floats.
  const int blocks = (header.totalSamples + header.samplesPerTick - 1) / header.samplesPerTick;
  out->frames.assign(static_cast<size_t>(blocks) * header.samplesPerTick * 2, 0.0f);
  out->awake.assign(static_cast<size_t>(blocks), 0);
  for (auto& v : out->voices) v.assign(static_cast<size_t>(blocks), 0);
  out->blockSeconds.assign(timeBlocks ? static_cast<size_t>(blocks) : 0, 0.0);
  out->peakLiveBlocks = 0;
  {
    synth::RenderNumericMode mode;
    synth::tempoPair = synth::splat(static_cast<double>(header.bpm));
    synth::resetSequencer(song);
    synth::SynthNode* root = synth::nodeTable[synth::kRootWord];
    synth::voiceBlocksOn = header.samplesPerTick % synth::kControlPeriod == 0;
    float* w = out->frames.data();
    for (int b = 0; b < blocks; ++b) {
      const auto start = std::chrono::steady_clock::now();
      // Sequencer events are handled once per block, before its first sample, so they take effect
      // on tick boundaries.
      synth::runSequencerBlock(static_cast<uint32_t>(b * header.samplesPerTick));
      for (int s = 0; s < header.samplesPerTick; ++s) {
        root->process(root);
        *w++ = static_cast<float>(synth::leftOf(root->output));
        *w++ = static_cast<float>(synth::rightOf(root->output));
        // Advances only after the whole graph has produced this sample, so all nodes see the same
        // tick.
        ++synth::sampleTick;
        synth::drainFreeStack();
      }
      if (timeBlocks) {
        out->blockSeconds[static_cast<size_t>(b)] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      // State is read once, after the block's last sample; an instrument that woke and slept
      // within the block leaves no bit. Instrument 3 sets bit value 8.
      for (int a = 0; a < kInstruments; ++a) {
        const synth::SynthNode* wake = synth::nodeTable[synth::wakeWord(a)];
        if (!synth::isZero(wake->work[0])) out->awake[static_cast<size_t>(b)] |= static_cast<uint16_t>(1u << a);
        out->voices[a][static_cast<size_t>(b)] = static_cast<uint8_t>(soundingVoices(a));
      }
      out->peakLiveBlocks = std::max(out->peakLiveBlocks, synth::liveBlockCount());
    }
  }
  synth::voiceBlocksOn = false;
  synth::synthShutdown();
  return "";
}

Levels levelsOf(const AuditionRender& render, const Window& window) {
  const size_t from = size_t{window.startTick} * kFramesPerTick * 2;
  // A window reaching past the render is cut at its end; one starting beyond it gives an empty
  // range, for which the RMS is 0.
  const size_t to = std::min(render.frames.size(), size_t{window.endTick} * kFramesPerTick * 2);
  Levels l;
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    sum += double{render.frames[i]} * render.frames[i];
    l.peak = std::max(l.peak, std::fabs(double{render.frames[i]}));
  }
  // Left and right samples count alike: 1, 0, 0, 0 over two frames gives sqrt(1 / 4) = 0.5.
  l.rms = to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
  return l;
}

}  // namespace patch_audition
