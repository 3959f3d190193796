// Expected statistics of a song: a small table (see song_expectations.cpp)
// that the build-time compiler holds a score to, naming the first difference.
// The built-in song's table is also turned into a header of constants, so the
// song's composition and its tests take the figures from the same rows.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "synth/score/song_compiler.h"

namespace song_compiler {

struct ExpectedInstrument {
  int line = 0;  // the row's line
  int noteOns = 0, noteOffs = 0;
  bool keyRange = false;  // 'notes' given
  int lowestNote = 128, highestNote = -1;
  bool first = false;  // 'first' given
  FirstNote firstOn;
  std::vector<std::pair<int, int>> controllers;  // (controller, events) as listed
};

// Every figure of the table with the line of its row; a line of 0 marks a
// row the table leaves out (that figure is not checked).
struct SongExpectations {
  int headerLine = 0, tracksLine = 0, lastTickLine = 0, encodedLengthLine = 0, mostNotesLine = 0;
  int bpm = 0;
  long long frames = 0, samplesPerTick = 0;
  long long tracks = 0, lastTick = 0, encodedLength = 0;
  long long mostNotesInTick = 0;  // an upper limit
  ExpectedInstrument instruments[16];
  int lines = 0;  // the table's length, for rows it lacks
};

// Reads a table named `name` (for messages). On a syntax fault returns false
// with one line "NAME:LINE: message" in *error.
bool readExpectations(std::string_view table, std::string_view name, SongExpectations* out, std::string* error);

// Empty when the statistics meet every row; otherwise the difference on the
// table's earliest line, as "NAME:LINE: message".
std::string checkExpectations(const SongExpectations& expected, const SongStats& stats, std::string_view name);

// Both steps on the table's text: a syntax fault or the first difference.
std::string checkExpectations(std::string_view table, const SongStats& stats, std::string_view name = "expectations");

// A C++ header holding the table's figures as constants (namespace
// song_statistics), for code that composes or checks the song. It needs every
// row; false with "NAME:LINE: message" in *error when one is missing.
bool statisticsHeader(const SongExpectations& expected, std::string_view name, std::string* header, std::string* error);

}  // namespace song_compiler
