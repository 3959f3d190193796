// The composition: each part writes its instruments' notes and automation into
// one Song. Parts whose note count the song fixes fill a flexible stretch with
// exactly the notes left (see pickSlots), so the totals hold by construction.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "song/builtin_statistics.h"
#include "tools/song_writer/automation.h"
#include "tools/song_writer/harmony.h"
#include "tools/song_writer/score_writer.h"

namespace song_writer {

// The figures the song must have come from its statistics table
// (data/song/builtin.expect): the note-ons of each instrument (note-offs: the
// same, less its held notes), the last tick and each controller's events.
constexpr int plannedNoteOns(int instrument) { return song_statistics::kInstruments[instrument].noteOns; }
constexpr long kLastTick = song_statistics::kLastTick;  // the final note-offs and controller points

inline int plannedEvents(int instrument, int controller) {
  for (const song_statistics::ControllerEvents& c : song_statistics::kControllerEvents) {
    if (c.instrument == instrument && c.controller == controller) return c.events;
  }
  throw std::runtime_error("the statistics table plans no events for controller " + std::to_string(controller) +
                           " of instrument " + std::to_string(instrument));
}

struct Song {
  ScoreWriter score;
  std::deque<Automation> automation;
  // A controller's automation, with the events the table plans for it.
  Automation& automate(int instrument, int controller) {
    return automation.emplace_back(instrument, controller, plannedEvents(instrument, controller));
  }
};

inline double beatOf(int bar, double beat = 0) { return 4.0 * bar + beat; }

// Positions (beats) of n slots chosen from every bar in `bars`: each slot is
// (beat in the bar, rank); lower ranks are taken first, and within one rank the
// bars are taken in a spread order, so any n gives an even, musical rhythm.
std::vector<double> pickSlots(const std::vector<int>& bars, const std::vector<std::pair<double, int>>& slots, int n);
std::vector<int> barRange(int first, int last);  // inclusive

void writeAtmosphere(Song& song);  // wind 0, texture 5, pad 6, voice 10
void writeHarmony(Song& song);     // choir 11, strings 12, plucks 3, bell 8
void writeRhythm(Song& song);      // kick 1, bass 2, drums 7
void writeLeads(Song& song);       // leads 4, 9, 13 and the solo 14

}  // namespace song_writer
