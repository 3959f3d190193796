// Song compiler: turns a readable score (per instrument: notes with tick, key,
// velocity and length; controller points and ramps) into the exact song block
// (header, delta-coded tracks, end word), with file:line errors and statistics;
// a held note (note-on without note-off) and shaped controller curves.
// Used by the build-time tool and by the program's --song.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synth {
struct PatchGraph;
}

namespace song_compiler {

struct SongError {
  int line;
  std::string message;
};

struct FirstNote {
  int tick = -1, note = -1, velocity = -1;  // -1: no note-on
  bool operator==(const FirstNote&) const = default;
};

struct InstrumentStats {
  std::string name;
  FirstNote firstOn;  // earliest note-on (source order among equal ticks)
  int noteOns = 0;
  int noteOffs = 0;
  int lowestNote = 128;
  int highestNote = -1;
  std::vector<std::pair<int, int>> controllers;  // (controller, events), rising
};

struct SongStats {
  float bpm = 0;
  int32_t frames = 0, samplesPerTick = 0;
  int tracks = 0;
  uint32_t lastTick = 0;
  int32_t encodedLength = 0;
  // Note events (ons and offs, gate controllers included) that reach one voice
  // manager in the same tick: the most, and where that count is first reached.
  int mostNotesInTick = 0;
  uint32_t mostNotesTick = 0;
  int mostNotesInstrument = -1;
  InstrumentStats instruments[16];
};

struct CompiledSong {
  std::vector<uint8_t> bytes;  // header, delta-coded stream, end word
  SongStats stats;
  std::vector<SongError> errors;  // empty = success; the first 20 errors
  int unlistedErrors = 0;         // errors after the first 20, only counted
};

// With a patch, the per-block queue limit is checked per voice manager (by key
// range); without one, per instrument, which is stricter.
CompiledSong compileSong(std::string_view source, const synth::PatchGraph* patch);

// One "FILE:LINE: message" line per error, then one line with the count of
// unlisted errors when there are any.
std::string formatErrors(std::string_view fileName, const std::vector<SongError>& errors, int unlisted = 0);
std::string formatStats(const SongStats& stats);

}  // namespace song_compiler
