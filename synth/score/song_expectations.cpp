// Compares song statistics with a table of expected counts, row by row:
//   header 105 11092000 64                 # bpm, frames, frames per tick
//   tracks 49
//   last-tick 173307
//   encoded-length 257681
//   most-notes-in-tick 4                   # an upper limit, not an exact count
//   instrument 2 ons 216 offs 216 notes 45 85 first 100 45 90 ctl 10 985 ctl 11 451
// Every instrument 0..15 needs a row ("instrument 15 ons 0 offs 0" for an empty
// one); `notes LOW HIGH` and `first TICK NOTE VELOCITY` are optional; the
// listed controllers are the instrument's whole set, in rising number.
#include "synth/score/song_expectations.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace song_compiler {

namespace {

std::string at(std::string_view name, int line, const std::string& what) {
  return std::string(name) + ":" + std::to_string(line) + ": " + what;
}

std::string differs(const std::string& what, long long got, long long expected) {
  return what + " is " + std::to_string(got) + ", expected " + std::to_string(expected);
}

bool number(const std::string& s, long long* v) {
  char* end = nullptr;
  *v = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end == s.c_str() + s.size();
}

// One instrument row: keyword-value groups after "instrument A". Empty, or
// the fault without its line.
std::string readInstrument(const std::vector<std::string>& w, int line, SongExpectations* out) {
  long long a;
  if (w.size() < 2 || !number(w[1], &a) || a < 0 || a > 15) return "write 'instrument A ons N offs N ...'";
  ExpectedInstrument& in = out->instruments[a];
  if (in.line != 0) return "instrument " + w[1] + " has two rows";
  in.line = line;
  bool ons = false, offs = false;
  for (size_t i = 2; i < w.size();) {
    const std::string& key = w[i];
    const size_t want = key == "ons" || key == "offs" ? 1 : key == "notes" || key == "ctl" ? 2 : key == "first" ? 3 : 0;
    if (want == 0) return "unknown field '" + key + "' (ons, offs, notes, first, ctl)";
    long long v[3] = {0, 0, 0};
    for (size_t k = 0; k < want; ++k) {
      if (i + 1 + k >= w.size() || !number(w[i + 1 + k], &v[k]))
        return "'" + key + "' needs " + std::to_string(want) + " numbers";
    }
    i += 1 + want;
    if (key == "ons") {
      ons = true;
      in.noteOns = static_cast<int>(v[0]);
    } else if (key == "offs") {
      offs = true;
      in.noteOffs = static_cast<int>(v[0]);
    } else if (key == "notes") {
      in.keyRange = true;
      in.lowestNote = static_cast<int>(v[0]);
      in.highestNote = static_cast<int>(v[1]);
    } else if (key == "first") {
      in.first = true;
      in.firstOn = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])};
    } else {
      in.controllers.push_back({static_cast<int>(v[0]), static_cast<int>(v[1])});
    }
  }
  if (!ons || !offs) return "instrument " + w[1] + ": the row needs 'ons' and 'offs'";
  return "";
}

// The first difference of one instrument's row, or empty.
std::string checkInstrument(int a, const ExpectedInstrument& want, const InstrumentStats& in) {
  const std::string name = "instrument " + std::to_string(a);
  if (in.noteOns != want.noteOns) return differs(name + " note-ons", in.noteOns, want.noteOns);
  if (in.noteOffs != want.noteOffs) return differs(name + " note-offs", in.noteOffs, want.noteOffs);
  if (want.keyRange) {
    if (in.lowestNote != want.lowestNote) return differs(name + " lowest note", in.lowestNote, want.lowestNote);
    if (in.highestNote != want.highestNote) return differs(name + " highest note", in.highestNote, want.highestNote);
  }
  if (want.first) {
    const FirstNote& got = in.firstOn;
    if (got.tick != want.firstOn.tick) return differs(name + " first note-on tick", got.tick, want.firstOn.tick);
    if (got.note != want.firstOn.note) return differs(name + " first note-on note", got.note, want.firstOn.note);
    if (got.velocity != want.firstOn.velocity)
      return differs(name + " first note-on velocity", got.velocity, want.firstOn.velocity);
  }
  size_t c = 0;
  for (; c < want.controllers.size(); ++c) {
    const auto [ctl, events] = want.controllers[c];
    if (c >= in.controllers.size() || in.controllers[c].first != ctl) {
      const std::string got =
          c < in.controllers.size() ? "controller " + std::to_string(in.controllers[c].first) : "no further controller";
      return name + " has " + got + " where controller " + std::to_string(ctl) + " is expected";
    }
    if (in.controllers[c].second != events)
      return differs(name + " controller " + std::to_string(ctl) + " events", in.controllers[c].second, events);
  }
  if (c < in.controllers.size())
    return name + " has controller " + std::to_string(in.controllers[c].first) + " that the row does not list";
  return "";
}

}  // namespace

bool readExpectations(std::string_view table, std::string_view name, SongExpectations* out, std::string* error) {
  *out = SongExpectations{};
  std::istringstream lines{std::string(table)};
  int line = 0;
  auto fail = [&](const std::string& what) {
    *error = at(name, line, what);
    return false;
  };
  for (std::string text; std::getline(lines, text);) {
    ++line;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (w[0] == "instrument") {
      if (std::string problem = readInstrument(w, line, out); !problem.empty()) return fail(problem);
      continue;
    }
    int* rowLine = w[0] == "header"               ? &out->headerLine
                   : w[0] == "tracks"             ? &out->tracksLine
                   : w[0] == "last-tick"          ? &out->lastTickLine
                   : w[0] == "encoded-length"     ? &out->encodedLengthLine
                   : w[0] == "most-notes-in-tick" ? &out->mostNotesLine
                                                  : nullptr;
    if (rowLine == nullptr) {
      return fail("unknown row '" + w[0] +
                  "' (header, tracks, last-tick, encoded-length, most-notes-in-tick, instrument)");
    }
    if (*rowLine != 0) return fail("a second '" + w[0] + "' row (the first is line " + std::to_string(*rowLine) + ")");
    const size_t values = w[0] == "header" ? 3 : 1;
    if (w.size() != values + 1) return fail("'" + w[0] + "' needs " + std::to_string(values) + " number(s)");
    long long v[3] = {0, 0, 0};
    for (size_t k = 0; k < values; ++k) {
      if (!number(w[k + 1], &v[k])) return fail("'" + w[k + 1] + "' is not a number");
    }
    *rowLine = line;
    if (w[0] == "header") {
      out->bpm = static_cast<int>(v[0]);
      out->frames = v[1];
      out->samplesPerTick = v[2];
    } else if (w[0] == "tracks") {
      out->tracks = v[0];
    } else if (w[0] == "last-tick") {
      out->lastTick = v[0];
    } else if (w[0] == "encoded-length") {
      out->encodedLength = v[0];
    } else {
      out->mostNotesInTick = v[0];
    }
  }
  out->lines = line;
  for (int a = 0; a < 16; ++a) {
    if (out->instruments[a].line == 0) return fail("no row for instrument " + std::to_string(a));
  }
  return true;
}

std::string checkExpectations(const SongExpectations& expected, const SongStats& stats, std::string_view name) {
  // Each row's first difference; the earliest row's is reported.
  std::vector<std::pair<int, std::string>> problems;
  auto row = [&](int line, const std::string& problem) {
    if (line != 0 && !problem.empty()) problems.push_back({line, problem});
  };
  const SongExpectations& e = expected;
  if (stats.bpm != static_cast<float>(e.bpm)) {
    row(e.headerLine, differs("bpm", static_cast<long long>(stats.bpm), e.bpm));
  } else if (stats.frames != e.frames) {
    row(e.headerLine, differs("frames", stats.frames, e.frames));
  } else if (stats.samplesPerTick != e.samplesPerTick) {
    row(e.headerLine, differs("frames per tick", stats.samplesPerTick, e.samplesPerTick));
  }
  if (stats.tracks != e.tracks) row(e.tracksLine, differs("track count", stats.tracks, e.tracks));
  if (stats.lastTick != e.lastTick) row(e.lastTickLine, differs("last tick", stats.lastTick, e.lastTick));
  if (stats.encodedLength != e.encodedLength)
    row(e.encodedLengthLine, differs("encoded length", stats.encodedLength, e.encodedLength));
  if (stats.mostNotesInTick > e.mostNotesInTick) {
    row(e.mostNotesLine, std::to_string(stats.mostNotesInTick) + " note events reach one voice manager of instrument " +
                             std::to_string(stats.mostNotesInstrument) + " at tick " +
                             std::to_string(stats.mostNotesTick) + ", at most " + std::to_string(e.mostNotesInTick) +
                             " expected");
  }
  for (int a = 0; a < 16; ++a) row(e.instruments[a].line, checkInstrument(a, e.instruments[a], stats.instruments[a]));
  if (problems.empty()) return "";
  const auto first = std::min_element(problems.begin(), problems.end(),
                                      [](const auto& x, const auto& y) { return x.first < y.first; });
  return at(name, first->first, first->second);
}

std::string checkExpectations(std::string_view table, const SongStats& stats, std::string_view name) {
  SongExpectations expected;
  std::string error;
  if (!readExpectations(table, name, &expected, &error)) return error;
  return checkExpectations(expected, stats, name);
}

bool statisticsHeader(const SongExpectations& expected, std::string_view name, std::string* header,
                      std::string* error) {
  const std::pair<int, const char*> rows[] = {{expected.headerLine, "header"},
                                              {expected.tracksLine, "tracks"},
                                              {expected.lastTickLine, "last-tick"},
                                              {expected.encodedLengthLine, "encoded-length"},
                                              {expected.mostNotesLine, "most-notes-in-tick"}};
  for (auto [line, row] : rows) {
    if (line == 0) {
      *error = at(name, expected.lines, std::string("the statistics header needs the '") + row + "' row");
      return false;
    }
  }
  std::ostringstream o;
  o << "// Generated by song_compiler from " << name << "; do not edit.\n"
    << "// The statistics the built-in song must have: its composition writes to\n"
    << "// them and its tests check the embedded block against them.\n"
    << "#pragma once\n\nnamespace song_statistics {\n\n"
    << "inline constexpr int kBpm = " << expected.bpm << ";\n"
    << "inline constexpr int kFrames = " << expected.frames << ";\n"
    << "inline constexpr int kSamplesPerTick = " << expected.samplesPerTick << ";\n"
    << "inline constexpr int kTracks = " << expected.tracks << ";\n"
    << "inline constexpr long kLastTick = " << expected.lastTick << ";\n"
    << "inline constexpr int kEncodedLength = " << expected.encodedLength << ";\n"
    << "inline constexpr int kMostNotesInTick = " << expected.mostNotesInTick << ";  // an upper limit\n\n"
    << "// Per instrument; a row without a key range has lowest 128 and highest -1,\n"
    << "// as an instrument without notes has.\n"
    << "struct Instrument {\n  int noteOns, noteOffs, lowestNote, highestNote;\n};\n"
    << "inline constexpr Instrument kInstruments[16] = {\n";
  for (const ExpectedInstrument& in : expected.instruments) {
    o << "    {" << in.noteOns << ", " << in.noteOffs << ", " << in.lowestNote << ", " << in.highestNote << "},\n";
  }
  o << "};\n\n// The rows' first note-ons, and the controller events of every listed\n"
    << "// controller (instrument, then controller, as the rows list them).\n"
    << "struct FirstNoteOn {\n  int instrument, tick, note, velocity;\n};\n"
    << "inline constexpr FirstNoteOn kFirstNoteOns[] = {\n";
  for (int a = 0; a < 16; ++a) {
    const ExpectedInstrument& in = expected.instruments[a];
    if (in.first) {
      o << "    {" << a << ", " << in.firstOn.tick << ", " << in.firstOn.note << ", " << in.firstOn.velocity << "},\n";
    }
  }
  o << "};\nstruct ControllerEvents {\n  int instrument, controller, events;\n};\n"
    << "inline constexpr ControllerEvents kControllerEvents[] = {\n";
  for (int a = 0; a < 16; ++a) {
    for (auto [ctl, events] : expected.instruments[a].controllers) {
      o << "    {" << a << ", " << ctl << ", " << events << "},\n";
    }
  }
  o << "};\n\n}  // namespace song_statistics\n";
  *header = o.str();
  return true;
}

}  // namespace song_compiler
