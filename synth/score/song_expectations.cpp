// Compares song statistics with a table of expected counts, row by row:
//   header 105 11092000 64                 # bpm, frames, frames per tick
//   tracks 49
//   last-tick 173307
//   encoded-length 257681
//   most-notes-in-tick 4                   # an upper limit, not an exact count
//   instrument 2 ons 216 offs 216 notes 45 85 first 100 45 90 ctl 10 985 ctl 11 451
// Every instrument 0..15 needs a row ("instrument 15 ons 0 offs 0" for an empty
// one); `first TICK NOTE VELOCITY` is optional; the listed controllers are the
// instrument's whole set, in rising number.
#include "synth/score/song_expectations.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace song_compiler {

namespace {

// Holds a song's statistics to a text table and stops at the first mismatch. checkExpectations
// reads the table line by line, compares the song-wide rows itself and hands each instrument row
// to checkInstrument; the two share the seen array, so repeated and missing instruments are both
// caught. Messages are built with the table's line number in front, and an empty string means no
// problem, so the first non-empty result goes straight up to the caller.
std::string at(int line, const std::string& what) { return "expectations:" + std::to_string(line) + ": " + what; }

std::string differs(int line, const std::string& what, long long got, long long expected) {
  return at(line, what + " is " + std::to_string(got) + ", expected " + std::to_string(expected));
}

// Accepts a word only if strtoll consumes it to the end: '64' and '-3' pass, '64x' fails. An empty
// word needs its own test because its start is also its end. On failure *v may still have been
// written.
bool number(const std::string& s, long long* v) {
  char* end = nullptr;
  *v = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end == s.c_str() + s.size();
}

// One instrument row: keyword-value groups after "instrument A".
std::string checkInstrument(int line, const std::vector<std::string>& w, const SongStats& stats, bool* seen) {
  long long a;
  if (w.size() < 2 || !number(w[1], &a) || a < 0 || a > 15) return at(line, "write 'instrument A ons N offs N ...'");
  if (seen[a]) return at(line, "instrument " + w[1] + " has two rows");
  seen[a] = true;
  const InstrumentStats& in = stats.instruments[a];
  const std::string name = "instrument " + w[1];
  // Index of the next controller in the statistics that the row has yet to list. Each ctl group
  // must name exactly this entry, so one cursor finds missing, extra and misordered controllers.
  size_t controller = 0;
  bool ons = false, offs = false;
  for (size_t i = 2; i < w.size();) {
    const std::string& key = w[i];
    const size_t want = key == "ons" || key == "offs" ? 1 : key == "notes" || key == "ctl" ? 2 : key == "first" ? 3 : 0;
    if (want == 0) return at(line, "unknown field '" + key + "' (ons, offs, notes, first, ctl)");
    long long v[3] = {0, 0, 0};
    for (size_t k = 0; k < want; ++k) {
      // The bound is tested first, so a row ending in 'notes 45' reports two needed numbers and
      // reads nothing past w.
      if (i + 1 + k >= w.size() || !number(w[i + 1 + k], &v[k]))
        return at(line, "'" + key + "' needs " + std::to_string(want) + " numbers");
    }
    // Steps over the key and its values: with 'first 100 45 90' at i = 6, the next key is at 10.
    i += 1 + want;
    if (key == "ons") {
      ons = true;
      if (in.noteOns != v[0]) return differs(line, name + " note-ons", in.noteOns, v[0]);
    } else if (key == "offs") {
      offs = true;
      if (in.noteOffs != v[0]) return differs(line, name + " note-offs", in.noteOffs, v[0]);
    } else if (key == "notes") {
      if (in.lowestNote != v[0]) return differs(line, name + " lowest note", in.lowestNote, v[0]);
      if (in.highestNote != v[1]) return differs(line, name + " highest note", in.highestNote, v[1]);
    } else if (key == "first") {
      if (in.firstOn.tick != v[0]) return differs(line, name + " first note-on tick", in.firstOn.tick, v[0]);
      if (in.firstOn.note != v[1]) return differs(line, name + " first note-on note", in.firstOn.note, v[1]);
      if (in.firstOn.velocity != v[2])
        return differs(line, name + " first note-on velocity", in.firstOn.velocity, v[2]);
    } else {
      // With controllers 10 and 11 in the song, a row whose first group is ctl 11 fails here with
      // 'has controller 10 where controller 11 is expected'; a ctl group after the last one gets
      // 'no further controller'.
      if (controller >= in.controllers.size() || in.controllers[controller].first != v[0]) {
        const std::string got = controller < in.controllers.size()
                                    ? "controller " + std::to_string(in.controllers[controller].first)
                                    : "no further controller";
        return at(line, name + " has " + got + " where controller " + std::to_string(v[0]) + " is expected");
      }
      if (in.controllers[controller].second != v[1]) {
        return differs(line, name + " controller " + std::to_string(v[0]) + " events",
                       in.controllers[controller].second, v[1]);
      }
      ++controller;
    }
  }
  if (!ons || !offs) return at(line, name + ": the row needs 'ons' and 'offs'");
  // A cursor that stopped short means the song has controllers the row left out.
  if (controller < in.controllers.size()) {
    return at(line, name + " has controller " + std::to_string(in.controllers[controller].first) +
                        " that the row does not list");
  }
  return "";
}

}  // namespace

std::string checkExpectations(std::string_view table, const SongStats& stats) {
  std::istringstream lines{std::string(table)};
  bool seen[16] = {};
  int line = 0;
  for (std::string text; std::getline(lines, text);) {
    // Counted before blank and comment lines are skipped, so messages give the line number of the
    // table as written.
    ++line;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    long long v[3] = {0, 0, 0};
    // Rows other than header take one value. An unknown key is held to that count as well, and is
    // named as unknown only after its number parses.
    const size_t values = w[0] == "header" ? 3 : 1;
    if (w[0] == "instrument") {
      if (std::string problem = checkInstrument(line, w, stats, seen); !problem.empty()) return problem;
      continue;
    }
    if (w.size() != values + 1) return at(line, "'" + w[0] + "' needs " + std::to_string(values) + " number(s)");
    for (size_t k = 0; k < values; ++k) {
      if (!number(w[k + 1], &v[k])) return at(line, "'" + w[k + 1] + "' is not a number");
    }
    if (w[0] == "header") {
      if (stats.bpm != static_cast<float>(v[0])) return differs(line, "bpm", static_cast<long long>(stats.bpm), v[0]);
      if (stats.frames != v[1]) return differs(line, "frames", stats.frames, v[1]);
      if (stats.samplesPerTick != v[2]) return differs(line, "frames per tick", stats.samplesPerTick, v[2]);
    } else if (w[0] == "tracks") {
      if (stats.tracks != v[0]) return differs(line, "track count", stats.tracks, v[0]);
    } else if (w[0] == "last-tick") {
      if (stats.lastTick != v[0]) return differs(line, "last tick", stats.lastTick, v[0]);
    } else if (w[0] == "encoded-length") {
      if (stats.encodedLength != v[0]) return differs(line, "encoded length", stats.encodedLength, v[0]);
    } else if (w[0] == "most-notes-in-tick") {
      // With a limit of 4, counts up to 4 pass and 5 fails.
      if (stats.mostNotesInTick > v[0]) {
        return at(line, std::to_string(stats.mostNotesInTick) + " note events reach one voice manager of instrument " +
                            std::to_string(stats.mostNotesInstrument) + " at tick " +
                            std::to_string(stats.mostNotesTick) + ", at most " + std::to_string(v[0]) + " expected");
      }
    } else {
      return at(line, "unknown row '" + w[0] +
                          "' (header, tracks, last-tick, encoded-length, most-notes-in-tick, instrument)");
    }
  }
  // Song-wide rows may be left out, instrument rows may not. There is no row to point at here, so
  // the message carries the table's last line number.
  for (int a = 0; a < 16; ++a) {
    if (!seen[a]) return at(line, "no row for instrument " + std::to_string(a));
  }
  return "";
}

}  // namespace song_compiler
