// The block loop of the audition render and the score's window lines.
#include "harness/audition_render.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "synth/aligned_alloc.h"
#include "synth/bank_choice.h"
#include "synth/builtin_patch.h"
#include "synth/graph_builder.h"
#include "synth/render_thread.h"
#include "synth/score/song_compiler.h"
#include "synth/song.h"
#include "synth/synth_init.h"
#include "synth/voice_manager.h"

namespace patch_audition {

// Keeps the whole text for auditionExcerpt, then collects the window lines. After an error the
// score is only partly filled and must not be used. If an instrument or the common section has
// several lines, the last one wins.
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
    // The hash must stand alone as the first word: "# solo 3 100 200" is a window line, while
    // "#solo 3 100 200" is skipped as an ordinary line.
    if (hash != "#" || (kind != "solo" && kind != "together")) continue;
    Window w;
    if (kind == "solo") words >> w.instrument;
    words >> w.startTick >> w.endTick;
    // A missing word leaves the stream in a failed state. Requiring endTick above startTick means
    // an accepted window holds at least one tick, which the test for the together window below
    // relies on.
    if (!words || w.endTick <= w.startTick || w.instrument >= kInstruments) return "bad window line: " + line;
    (kind == "solo" ? score->solos[static_cast<size_t>(w.instrument)] : score->together) = w;
  }
  // Slots start with instrument -1 and a window line stores its own number, so a mismatch means
  // that no line filled the slot.
  for (int a = 0; a < kInstruments; ++a) {
    if (score->solos[static_cast<size_t>(a)].instrument != a)
      return "no solo window for instrument " + std::to_string(a);
  }
  // An accepted window ends at tick 1 or later, so 0 can only be the default value.
  if (score->together.endTick == 0) return "no together window";
  return "";
}

// Works line by line on the source text: instrument lines switch `keep`, event lines are dropped
// by instrument and start tick, and the song line gets a new length. Other lines, such as
// comments, pass through unchanged.
std::string auditionExcerpt(const AuditionScore& score, const std::vector<int>& instruments, uint32_t endTick) {
  std::istringstream lines(score.source);
  std::string out;
  // It starts true, so events ahead of the first instrument line are judged by their tick alone.
  bool keep = true;  // the current instrument is one of the given ones
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // Word holding the first tick of each event statement.
    size_t tickWord = 0;
    // 0 marks a line that is not an event. In "note 1200 40 100 900" the start tick is word 1; the
    // other statements have one or two more words before it.
    if (!w.empty() && (w[0] == "note" || w[0] == "hold")) tickWord = 1;
    if (!w.empty() && (w[0] == "ctl" || w[0] == "ramp")) tickWord = 2;
    if (!w.empty() && w[0] == "curve") tickWord = 3;
    // The instrument line itself is kept even when its events are dropped. std::stoi throws if the
    // word does not start with a number.
    if (!w.empty() && w[0] == "instrument" && w.size() > 1) {
      keep = std::find(instruments.begin(), instruments.end(), std::stoi(w[1])) != instruments.end();
    } else if (tickWord > 0 && (!keep || w.size() <= tickWord || std::stoul(w[tickWord]) >= endTick)) {
      continue;
    }
    // With endTick 100, "song bpm=105 frames=1323000 tick=64" becomes "song bpm=105 frames=6400
    // tick=64". The rest of the line is copied from the space after the old number. The product is
    // taken in 64 bits because 32 would overflow from tick 67108864 on.
    if (!w.empty() && w[0] == "song") {
      const size_t at = line.find("frames=");
      const size_t end = line.find(' ', at);
      line = line.substr(0, at) + "frames=" + std::to_string(uint64_t{endTick} * kFramesPerTick) +
             (end == std::string::npos ? "" : line.substr(end));
    }
    out += line + '\n';
  }
  return out;
}

namespace {

// The sounding voices of the voice managers that are the inputs of a mixer.
int soundingVoices(uint32_t mixer) {
  const synth::SynthNode* node = synth::nodeTable[mixer];
  int count = 0;
  // Each input is handed to voicePool, so the mixer may have only voice managers as inputs.
  for (int k = 0; k < node->inputCount; ++k) count += synth::voicePool(node->inputs[k])->voiceCount;
  return count;
}

}  // namespace

// The order matters: the score is compiled first, so a bad one returns before the engine starts;
// the bank is chosen before synthInit; and the node table is read only between synthInit and
// synthShutdown.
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
  synth::setBankChoice(bank, false);
  if (std::string problem = synth::synthInit(synth::kBuiltinPatch, &song); !problem.empty()) return problem;
  synth::setBankChoice(synth::BankChoice{}, false);

  const synth::SongHeader header = song.header();
  // Rounds up to whole blocks: 1323000 samples at 64 per tick give 20672 blocks, and the frame
  // buffer then holds 1323008 stereo frames, so a partial last block has room.
  const int blocks = (header.totalSamples + header.samplesPerTick - 1) / header.samplesPerTick;
  out->frames.assign(static_cast<size_t>(blocks) * header.samplesPerTick * 2, 0.0f);
  // The arrays are sized and cleared anew, so `out` can be reused between renders. blockSeconds
  // stays empty when timing is off.
  out->awake.assign(static_cast<size_t>(blocks), 0);
  for (auto& v : out->voices) v.assign(static_cast<size_t>(blocks), 0);
  out->blockSeconds.assign(timeBlocks ? static_cast<size_t>(blocks) : 0, 0.0);
  out->peakLiveBlocks = 0;
  // Block times run from the end of one hook call to the start of the next:
  // the render loop's own work, without the bookkeeping below.
  uint32_t mixers[kInstruments];
  for (int a = 0; a < kInstruments; ++a) mixers[a] = synth::mixerWord(synth::kBuiltinPatch, a);
  // The clock starts before renderSong is entered, so the first block's time includes whatever
  // that call does ahead of its first block.
  auto last = std::chrono::steady_clock::now();
  synth::renderSong(song, out->frames.data(), [&](int64_t framesDone) {
    // framesDone counts the frames finished so far: with 64 per tick, 64 maps to block 0 and 128
    // to block 1.
    const size_t b = static_cast<size_t>(framesDone / header.samplesPerTick - 1);
    if (timeBlocks)
      out->blockSeconds[b] = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
    for (int a = 0; a < kInstruments; ++a) {
      const synth::SynthNode* wake = synth::nodeTable[synth::wakeWord(a)];
      // A nonzero work[0] counts as awake. The 16 instruments just fill the 16 bits of the mask.
      if (!synth::isZero(wake->work[0])) out->awake[b] |= static_cast<uint16_t>(1u << a);
      out->voices[a][b] = static_cast<uint8_t>(soundingVoices(mixers[a]));
    }
    out->peakLiveBlocks = std::max(out->peakLiveBlocks, synth::liveBlockCount());
    if (timeBlocks) last = std::chrono::steady_clock::now();
  });
  synth::synthShutdown();
  return "";
}

// Ticks become indexes into interleaved samples: the window [10, 20) covers 10 * 64 * 2 = 1280 up
// to 2560. The end is clamped to the render, and a window wholly past it gives zero for both
// levels.
Levels levelsOf(const AuditionRender& render, const Window& window) {
  const size_t from = size_t{window.startTick} * kFramesPerTick * 2;
  const size_t to = std::min(render.frames.size(), size_t{window.endTick} * kFramesPerTick * 2);
  Levels l;
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    sum += double{render.frames[i]} * render.frames[i];
    l.peak = std::max(l.peak, std::fabs(double{render.frames[i]}));
  }
  l.rms = to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
  return l;
}

}  // namespace patch_audition
