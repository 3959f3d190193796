// Score parsing, track building, limit checks and encoding of the song block.
//
//   song bpm=105 frames=11092000 tick=64
//   instrument 2 bass           # number 0..15 and a name
//   note 332 24 127 16          # tick key velocity length (ticks)
//   hold 332 24 127             # a note-on that no note-off of this line releases
//   ctl 10 0 64                 # controller tick value
//   ramp 10 0 0 128 127 4       # controller from (tick, value) to (tick, value), every 4 ticks
//   curve 10 swell 0 20 800 90 /40 [CYCLES]   # a shaped span, see curveShape()
// A ramp or curve with step S puts points at T0, T0+S, ... and always one at
// T1: 1 + ceil((T1-T0)/S) events. A step written /N gives exactly N points,
// spread evenly (tick T0 + round(i*(T1-T0)/(N-1))), so counts can be planned.
#include "synth/score/song_compiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "synth/flag_fields.h"
#include "synth/patch_graph.h"
#include "synth/song_format.h"

namespace song_compiler {

namespace {

constexpr long kMaxTick = synth::kMaxEventTick;
constexpr int kMaxEvents = synth::kMaxTrackEvents;
using synth::kQueueCapacity;
constexpr size_t kListedErrors = 20;  // later errors are only counted
constexpr size_t kShownTokenBytes = 40;

// The first kShownTokenBytes of a token as a message shows them: unprintable
// and non-ASCII bytes as \xHH (a NUL would end the line).
std::string escaped(std::string_view token) {
  std::string out;
  for (size_t i = 0; i < token.size() && i < kShownTokenBytes; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// What a cut token is followed by: its length.
std::string cutNote(std::string_view token) {
  return token.size() > kShownTokenBytes ? "... (" + std::to_string(token.size()) + " bytes)" : "";
}

std::string shown(std::string_view token) { return escaped(token) + cutNote(token); }

std::string quoted(std::string_view token) {
  return "'" + escaped(token) +
         (token.size() > kShownTokenBytes ? "...' (" + std::to_string(token.size()) + " bytes)" : "'");
}

struct Event {
  uint32_t tick;
  uint8_t data;
  uint8_t velocity;
  int line;
};

struct Instrument {
  bool declared = false;
  int number = 0;
  std::string name;
  std::vector<Event> ons, offs;  // a note adds to both, a hold to ons only
  std::map<int, std::vector<Event>> controllers;
  uint32_t lastNoteTick = 0;
  std::map<int, uint32_t> lastControllerTick;
};

class Compiler {
 public:
  Compiler(std::string_view source, const synth::PatchGraph* patch, CompiledSong& out)
      : source_(source), patch_(patch), out_(out) {}

  void run() {
    std::istringstream lines{std::string(source_)};
    std::string text;
    while (std::getline(lines, text)) {
      ++line_;
      if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
      std::istringstream words(text);
      std::vector<std::string> w;
      for (std::string s; words >> s;) w.push_back(s);
      if (!w.empty()) statement(w);
    }
    if (!sawHeader_) error(1, "missing 'song bpm=... frames=... tick=...' line");
    if (!out_.errors.empty()) return;
    checkQueues();
    if (!out_.errors.empty()) return;
    encode();
  }

 private:
  void error(int line, std::string message) {
    if (out_.errors.size() < kListedErrors)
      out_.errors.push_back({line, std::move(message)});
    else
      ++out_.unlistedErrors;
  }

  // Whether `more` events still fit the track (at most 65535) and the song
  // `songMore` (at most kMaxSongEvents in all); reports a track, and the
  // song, once, so that a long run of lines past a limit gives one error.
  bool roomFor(const std::vector<Event>& track, uint64_t more, const std::string& what, uint64_t songMore = 0) {
    if (track.size() + more > kMaxEvents) {
      if (full_.insert(&track).second)
        error(line_, what + ": a track of " + std::to_string(track.size() + more) + " events; at most 65535");
      return false;
    }
    const uint64_t song = songEvents_ + (songMore ? songMore : more);
    if (song > static_cast<uint64_t>(synth::kMaxSongEvents)) {
      if (!songFull_)
        error(line_, "a song of " + std::to_string(song) + " events; at most " + std::to_string(synth::kMaxSongEvents) +
                         " in all (16 tracks of 65535)");
      songFull_ = true;
      return false;
    }
    return true;
  }

  bool integer(const std::string& s, long low, long high, const char* what, long* value) {
    char* end = nullptr;
    *value = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || s.empty()) {
      error(line_, std::string(what) + " must be an integer, not " + quoted(s));
      return false;
    }
    if (*value < low || *value > high) {
      error(line_,
            std::string(what) + " " + shown(s) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
      return false;
    }
    return true;
  }

  void statement(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    if (verb == "song") return header(w);
    if (verb == "instrument") return instrument(w);
    if (current_ == nullptr) return error(line_, quoted(verb) + " before any 'instrument' line");
    if (verb == "note") return note(w);
    if (verb == "hold") return hold(w);
    if (verb == "ctl") return controller(w);
    if (verb == "ramp") return ramp(w);
    if (verb == "curve") return curve(w);
    error(line_, "unknown statement " + quoted(verb) + " (song, instrument, note, hold, ctl, ramp, curve)");
  }

  void header(const std::vector<std::string>& w) {
    if (sawHeader_) return error(line_, "a second 'song' line");
    sawHeader_ = true;
    bool bpm = false, frames = false, tick = false;
    for (size_t i = 1; i < w.size(); ++i) {
      const auto eq = w[i].find('=');
      const std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
      long v;
      if (key == "bpm") {
        char* end = nullptr;
        double d = std::strtod(value.c_str(), &end);
        if (end != value.c_str() + value.size() || value.empty() || !(d >= synth::kMinTempo && d <= synth::kMaxTempo)) {
          char range[64];
          std::snprintf(range, sizeof range, "from %g to %g (beats per minute)", synth::kMinTempo, synth::kMaxTempo);
          return error(line_, "bpm=" + shown(value) + ": the tempo must be a number " + range);
        }
        bpm_ = static_cast<float>(d);
        bpm = true;
      } else if (key == "frames") {
        if (!integer(value, 0, synth::kSongBufferFrames, "frames", &v)) return;
        frames_ = static_cast<int32_t>(v);
        frames = true;
      } else if (key == "tick") {
        if (!integer(value, 1, 1 << 20, "tick", &v)) return;
        tick_ = static_cast<int32_t>(v);
        tick = true;
      } else {
        return error(line_, "unknown song field " + quoted(key) + " (bpm, frames, tick)");
      }
    }
    if (!bpm || !frames || !tick) return error(line_, "the song line needs bpm=, frames= and tick=");
    // The render loop runs whole blocks of `tick` frames; the last one must fit the song buffer too.
    if ((int64_t{frames_} + tick_ - 1) / tick_ * tick_ > synth::kSongBufferFrames) {
      error(line_, "frames=" + std::to_string(frames_) + " in blocks of " + std::to_string(tick_) +
                       " ends beyond the song buffer of " + std::to_string(synth::kSongBufferFrames) + " frames");
    }
  }

  void instrument(const std::vector<std::string>& w) {
    long a;
    if (w.size() != 3) return error(line_, "write 'instrument NUMBER NAME'");
    if (!integer(w[1], 0, 15, "instrument", &a)) return;
    current_ = &instruments_[a];
    current_->number = static_cast<int>(a);
    if (current_->declared) return error(line_, "instrument " + w[1] + " is declared twice");
    current_->declared = true;
    current_->name = w[2];
  }

  bool tickInOrder(uint32_t tick, uint32_t& last, const std::string& what) {
    if (tick < last) {
      error(line_,
            "tick " + std::to_string(tick) + " comes before the previous " + what + " at tick " + std::to_string(last));
      return false;
    }
    last = tick;
    return true;
  }

  void note(const std::vector<std::string>& w) {
    if (w.size() != 5) return error(line_, "write 'note TICK KEY VELOCITY LENGTH'");
    long tick, key, velocity, length;
    if (!integer(w[1], 0, kMaxTick, "tick", &tick) || !integer(w[2], 0, 127, "note", &key) ||
        !integer(w[3], 0, 127, "velocity", &velocity) || !integer(w[4], 1, kMaxTick, "length", &length)) {
      return;
    }
    if (tick + length > kMaxTick) return error(line_, "the note ends beyond tick 16777215 (24 bits)");
    if (!tickInOrder(static_cast<uint32_t>(tick), current_->lastNoteTick, "note")) return;
    if (!roomFor(current_->ons, 1, instrumentName() + " notes", 2)) return;
    songEvents_ += 2;
    const auto k = static_cast<uint8_t>(key);
    current_->ons.push_back({static_cast<uint32_t>(tick), k, static_cast<uint8_t>(velocity), line_});
    current_->offs.push_back({static_cast<uint32_t>(tick + length), k, 0, line_});
  }

  // A note-on whose voice stays held: it ends only by stealing or its own
  // sound running out, so the note-on and note-off counts can differ.
  void hold(const std::vector<std::string>& w) {
    if (w.size() != 4) return error(line_, "write 'hold TICK KEY VELOCITY'");
    long tick, key, velocity;
    if (!integer(w[1], 0, kMaxTick, "tick", &tick) || !integer(w[2], 0, 127, "note", &key) ||
        !integer(w[3], 0, 127, "velocity", &velocity)) {
      return;
    }
    if (!tickInOrder(static_cast<uint32_t>(tick), current_->lastNoteTick, "note")) return;
    if (!roomFor(current_->ons, 1, instrumentName() + " notes")) return;
    ++songEvents_;
    current_->ons.push_back(
        {static_cast<uint32_t>(tick), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity), line_});
  }

  // Controller 0 is signed (-128..127); the others take 0..255.
  bool controllerValue(int ctl, const std::string& s, long* byte) {
    if (ctl == 0) {
      if (!integer(s, -128, 127, "controller 0 value", byte)) return false;
      *byte += 128;
      return true;
    }
    return integer(s, 0, 255, "controller value", byte);
  }

  std::string instrumentName() const { return "instrument " + std::to_string(current_->number); }

  std::string controllerName(int ctl) const { return instrumentName() + " controller " + std::to_string(ctl); }

  void addControllerEvent(int ctl, long tick, long byte) {
    uint32_t& last = current_->lastControllerTick[ctl];
    if (!tickInOrder(static_cast<uint32_t>(tick), last, "point of controller " + std::to_string(ctl))) return;
    std::vector<Event>& track = current_->controllers[ctl];
    if (!roomFor(track, 1, controllerName(ctl))) return;
    ++songEvents_;
    track.push_back({static_cast<uint32_t>(tick), static_cast<uint8_t>(byte), 0, line_});
  }

  void controller(const std::vector<std::string>& w) {
    if (w.size() != 4) return error(line_, "write 'ctl CONTROLLER TICK VALUE'");
    long ctl, tick, byte;
    if (!integer(w[1], 0, 127, "controller", &ctl) || !integer(w[2], 0, kMaxTick, "tick", &tick) ||
        !controllerValue(static_cast<int>(ctl), w[3], &byte)) {
      return;
    }
    addControllerEvent(static_cast<int>(ctl), tick, byte);
  }

  // The ticks of a span: every STEP ticks with T1 always last, or, for a step
  // written /N, exactly N points spread evenly. Empty after an error, and
  // when the points would not fit controller ctl's track: the count is
  // checked before a single point is made.
  std::vector<long> spanTicks(int ctl, long t0, long t1, const std::string& stepText) {
    long step;
    std::vector<long> ticks;
    const std::vector<Event>& track = current_->controllers[ctl];
    if (!stepText.empty() && stepText[0] == '/') {
      if (!integer(stepText.substr(1), 1, kMaxEvents, "point count", &step)) return ticks;
      if (step == 1 ? t1 != t0 : step - 1 > t1 - t0) {
        error(line_, std::to_string(step) + " points do not fit in ticks " + std::to_string(t0) + ".." +
                         std::to_string(t1) + " at one point per tick at most");
        return ticks;
      }
      if (!roomFor(track, static_cast<uint64_t>(step), controllerName(ctl))) return ticks;
      for (long i = 0; i < step; ++i)
        ticks.push_back(step == 1 ? t0 : t0 + ((t1 - t0) * 2 * i + (step - 1)) / (2 * (step - 1)));
      return ticks;
    }
    if (!integer(stepText, 1, kMaxTick, "step", &step)) return ticks;
    if (!roomFor(track, 1 + static_cast<uint64_t>((t1 - t0 + step - 1) / step), controllerName(ctl))) return ticks;
    for (long t = t0;; t += step) {
      ticks.push_back(std::min(t, t1));
      if (t >= t1) break;
    }
    return ticks;
  }

  void ramp(const std::vector<std::string>& w) {
    if (w.size() != 7) return error(line_, "write 'ramp CONTROLLER TICK0 VALUE0 TICK1 VALUE1 STEP'");
    long ctl, t0, v0, t1, v1;
    if (!integer(w[1], 0, 127, "controller", &ctl) || !integer(w[2], 0, kMaxTick, "tick", &t0) ||
        !controllerValue(static_cast<int>(ctl), w[3], &v0) || !integer(w[4], t0, kMaxTick, "end tick", &t1) ||
        !controllerValue(static_cast<int>(ctl), w[5], &v1)) {
      return;
    }
    for (long t : spanTicks(static_cast<int>(ctl), t0, t1, w[6])) {
      const long v = t1 == t0 ? v1 : v0 + (v1 - v0) * (t - t0) / (t1 - t0);
      addControllerEvent(static_cast<int>(ctl), t, v);
    }
  }

  // Shapes of x = 0..1 along a span, as a fraction from VALUE0 (0) to VALUE1 (1):
  // line; ease (half cosine); swell (up and back down, one half sine); sine and
  // tri (CYCLES whole cycles starting and ending at VALUE0, peaks at VALUE1);
  // decay (exponential fall from VALUE1 to VALUE0, reaching 1/64 of the way at the end).
  static bool curveShape(const std::string& name, double x, double cycles, double* y) {
    constexpr double kPi = 3.14159265358979323846;
    if (name == "line")
      *y = x;
    else if (name == "ease")
      *y = 0.5 - 0.5 * std::cos(kPi * x);
    else if (name == "swell")
      *y = std::sin(kPi * x);
    else if (name == "sine")
      *y = 0.5 - 0.5 * std::cos(2 * kPi * cycles * x);
    else if (name == "tri") {
      const double p = cycles * x - std::floor(cycles * x);
      *y = p < 0.5 ? 2 * p : 2 - 2 * p;
    } else if (name == "decay")
      *y = (std::exp2(-6 * x) - 1.0 / 64) / (1 - 1.0 / 64);
    else
      return false;
    return true;
  }

  void curve(const std::vector<std::string>& w) {
    if (w.size() != 8 && w.size() != 9) {
      return error(line_, "write 'curve CONTROLLER SHAPE TICK0 VALUE0 TICK1 VALUE1 STEP [CYCLES]'");
    }
    long ctl, t0, v0, t1, v1, cycles = 1;
    double probe;
    if (!curveShape(w[2], 0, 1, &probe))
      return error(line_, "unknown curve shape " + quoted(w[2]) + " (line, ease, swell, sine, tri, decay)");
    if (!integer(w[1], 0, 127, "controller", &ctl) || !integer(w[3], 0, kMaxTick, "tick", &t0) ||
        !controllerValue(static_cast<int>(ctl), w[4], &v0) || !integer(w[5], t0, kMaxTick, "end tick", &t1) ||
        !controllerValue(static_cast<int>(ctl), w[6], &v1) ||
        (w.size() == 9 && !integer(w[8], 1, 100000, "cycles", &cycles))) {
      return;
    }
    for (long t : spanTicks(static_cast<int>(ctl), t0, t1, w[7])) {
      double y = 1;
      curveShape(w[2], t1 == t0 ? 1.0 : static_cast<double>(t - t0) / static_cast<double>(t1 - t0),
                 static_cast<double>(cycles), &y);
      addControllerEvent(static_cast<int>(ctl), t, std::lround(static_cast<double>(v0) + (v1 - v0) * y));
    }
  }

  // Which queue (manager) a note of instrument a lands in: the manager the
  // sequencer would pick, or the instrument itself without a patch.
  int managerOf(int a, int note) const {
    if (patch_ == nullptr) return 0;
    const uint32_t mixer = synth::mixerWord(*patch_, a);
    if (mixer == synth::kNoMixer) return -1;
    for (int k = synth::headerInputCount(patch_->words[mixer]) - 1; k >= 0; --k) {
      const uint32_t m = patch_->words[mixer + 1 + k];
      if (m + 5 >= patch_->constBase) continue;
      const uint16_t range = patch_->words[m + 5];  // first parameter word after 4 inputs
      if (synth::keyRangeHolds(range, note)) return k;
    }
    return -1;  // dropped by the sequencer: fills no queue
  }

  // Managers empty their queues on control ticks (every 16th frame). With a
  // tick of a multiple of 16 frames that is the first frame of each block;
  // otherwise the events of several blocks can wait for the same control tick.
  uint64_t queueRound(uint32_t tick) const {
    return (uint64_t{tick} * static_cast<uint64_t>(tick_) + synth::kControlPeriod - 1) / synth::kControlPeriod;
  }

  void checkQueues() {
    for (int a = 0; a < 16; ++a) {
      const Instrument& in = instruments_[a];
      // (control tick, manager) -> count; ons and offs separately.
      std::map<std::pair<uint64_t, int>, std::pair<int, int>> counts;  // value: (count, first line)
      std::map<std::pair<uint64_t, int>, std::pair<int, int>> offCounts;
      std::map<std::pair<uint32_t, int>, int> perTick;  // (tick, manager) -> note events
      auto count = [&](auto& table, uint32_t tick, int note, int line) {
        const int m = managerOf(a, note);
        if (m < 0) return;
        if (int n = ++perTick[{tick, m}]; n > out_.stats.mostNotesInTick) {
          out_.stats.mostNotesInTick = n;
          out_.stats.mostNotesTick = tick;
          out_.stats.mostNotesInstrument = a;
        }
        auto& entry = table[{queueRound(tick), m}];
        if (entry.first++ == 0) entry.second = line;
        if (entry.first == kQueueCapacity + 1) {
          error(line, "instrument " + std::to_string(a) + ": more than " + std::to_string(kQueueCapacity) + " note-" +
                          (&table == &counts ? std::string("ons") : std::string("offs")) +
                          " for one voice manager at tick " + std::to_string(tick));
        }
      };
      for (const Event& e : in.ons) count(counts, e.tick, e.data, e.line);
      for (const Event& e : in.offs) count(offCounts, e.tick, e.data, e.line);
      for (const auto& [ctl, events] : in.controllers) {
        if (!synth::isNoteGate(ctl)) continue;
        int last = 0;
        for (const Event& e : events) {
          if (last != 0) count(offCounts, e.tick, synth::noteGateNote(ctl), e.line);
          if (e.data != 0) count(counts, e.tick, synth::noteGateNote(ctl), e.line);
          last = e.data;
        }
      }
    }
  }

  void appendTrack(std::vector<uint8_t>& s, int a, int kind, int ctl, std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.tick < y.tick; });
    const uint32_t n = static_cast<uint32_t>(events.size());
    const uint32_t header = synth::makeTrackHeader(static_cast<int>(n), ctl, kind, a);
    for (int b = 0; b < 4; ++b) s.push_back(static_cast<uint8_t>(header >> (8 * b)));
    for (int shift : {0, 8, 16}) {
      for (const Event& e : events) s.push_back(static_cast<uint8_t>(e.tick >> shift));
    }
    for (const Event& e : events) s.push_back(e.data);
    if (kind == synth::kNoteOnTrack) {
      for (const Event& e : events) s.push_back(e.velocity);
    }
    for (const Event& e : events) out_.stats.lastTick = std::max(out_.stats.lastTick, e.tick);
    ++out_.stats.tracks;
  }

  void encode() {
    std::vector<uint8_t> s;
    for (int a = 0; a < 16; ++a) {
      Instrument& in = instruments_[a];
      InstrumentStats& st = out_.stats.instruments[a];
      st.name = in.name;
      appendTrack(s, a, synth::kNoteOffTrack, 0, in.offs);
      appendTrack(s, a, synth::kNoteOnTrack, 0, in.ons);
      st.noteOns = static_cast<int>(in.ons.size());
      if (!in.ons.empty()) {
        const Event& first = *std::min_element(in.ons.begin(), in.ons.end(),
                                               [](const Event& x, const Event& y) { return x.tick < y.tick; });
        st.firstOn = {static_cast<int>(first.tick), first.data, first.velocity};
      }
      st.noteOffs = static_cast<int>(in.offs.size());
      for (const Event& e : in.ons) {
        st.lowestNote = std::min<int>(st.lowestNote, e.data);
        st.highestNote = std::max<int>(st.highestNote, e.data);
      }
      for (const auto& [ctl, events] : in.controllers) {
        appendTrack(s, a, synth::kControllerTrack, ctl, events);
        st.controllers.emplace_back(ctl, static_cast<int>(events.size()));
      }
    }
    if (!out_.errors.empty()) return;
    const int32_t length = static_cast<int32_t>(s.size());
    out_.stats.encodedLength = length;
    out_.stats.bpm = bpm_;
    out_.stats.frames = frames_;
    out_.stats.samplesPerTick = tick_;
    auto put32 = [&](uint32_t v) {
      for (int b = 0; b < 4; ++b) out_.bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    };
    uint32_t bpmBits;
    std::memcpy(&bpmBits, &bpm_, 4);
    put32(bpmBits);
    put32(static_cast<uint32_t>(frames_));
    put32(static_cast<uint32_t>(tick_));
    put32(static_cast<uint32_t>(length));
    uint8_t previous = 0;
    for (uint8_t b : s) {
      out_.bytes.push_back(static_cast<uint8_t>(b - previous));
      previous = b;
    }
    put32(synth::kEndWord);
  }

  std::string_view source_;
  const synth::PatchGraph* patch_;
  CompiledSong& out_;
  int line_ = 0;
  bool sawHeader_ = false;
  float bpm_ = 0;
  int32_t frames_ = 0, tick_ = 0;
  Instrument instruments_[16];
  Instrument* current_ = nullptr;
  std::set<const std::vector<Event>*> full_;  // tracks already reported as over the event limit
  uint64_t songEvents_ = 0;                   // events made so far, in all tracks
  bool songFull_ = false;                     // the song's limit was reported
};

}  // namespace

CompiledSong compileSong(std::string_view source, const synth::PatchGraph* patch) {
  CompiledSong out;
  Compiler(source, patch, out).run();
  return out;
}

std::string formatErrors(std::string_view fileName, const std::vector<SongError>& errors, int unlisted) {
  std::ostringstream s;
  for (const SongError& e : errors) s << fileName << ':' << e.line << ": " << e.message << '\n';
  if (unlisted > 0) s << fileName << ": " << unlisted << " more error" << (unlisted == 1 ? "" : "s") << " not listed\n";
  return s.str();
}

std::string formatStats(const SongStats& stats) {
  std::ostringstream s;
  s << "tracks: " << stats.tracks << ", last tick " << stats.lastTick << ", encoded length " << stats.encodedLength
    << " bytes, at most " << stats.mostNotesInTick << " note events for one voice manager in a tick";
  if (stats.mostNotesInTick > 0)
    s << " (first: instrument " << stats.mostNotesInstrument << ", tick " << stats.mostNotesTick << ")";
  s << '\n';
  for (int a = 0; a < 16; ++a) {
    const InstrumentStats& in = stats.instruments[a];
    s << "  " << a << ' ' << (in.name.empty() ? "-" : in.name) << ": " << in.noteOns << " on, " << in.noteOffs
      << " off";
    if (in.highestNote >= 0) {
      s << ", notes " << in.lowestNote << ".." << in.highestNote << ", first on: tick " << in.firstOn.tick << " note "
        << in.firstOn.note << " velocity " << in.firstOn.velocity;
    }
    for (auto [ctl, n] : in.controllers) s << ", ctl " << ctl << ": " << n;
    s << '\n';
  }
  return s.str();
}

}  // namespace song_compiler
