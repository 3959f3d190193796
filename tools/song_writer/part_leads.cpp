// Melodic parts: the gliding lead (4) in the desert groove and the finale, the
// slow-attack leads 9 (goo sea, finale) and 13 (morph hall, finale) whose level
// controllers shape every note, and the short sampled solo (14) of the map screen.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/song_writer/composition.h"

namespace song_writer {

namespace {

struct Line {
  double start;  // beat of the phrase start
  const char* text;
};

std::vector<MelodyNote> place(const std::vector<Line>& lines) {
  std::vector<MelodyNote> out;
  for (const Line& l : lines) {
    for (MelodyNote n : melody(l.text)) {
      n.beat += l.start;
      out.push_back(n);
    }
  }
  return out;
}

void lead4(Song& song) {
  ScoreWriter& s = song.score;
  // The same eight-bar phrase in the desert and, a third higher, in the finale.
  const std::vector<MelodyNote> notes = place({
      {beatOf(22),
       "80:1.5 78:.5 76:1 75:1 | 76:3 73:1 | 71:1.5 73:.5 76:1 80:1 | 78:4 | "
       "80:1.5 83:.5 80:1 78:1 | 76:1.5 78:.5 76:1 73:1 | 75:2 76:1 71:1 | 75:4"},
      {beatOf(30), "73:1 76:1 78:1 80:1 | 81:3 107:1"},
      {beatOf(76),
       "85:1.5 83:.5 80:1 78:1 | 81:3 80:1 | 76:1.5 78:.5 80:1 83:1 | 78:4 | "
       "85:1.5 88:.5 85:1 83:1 | 81:1.5 83:.5 81:1 78:1 | 80:2 81:1 76:1 | 78:4"},
      {beatOf(84), "80:4 | 81:2 80:2 | 76:4 | 75:4 | 80:2 83:2 | 85:4 | 83:2 80:2 | 78:4"},
      {beatOf(92), "73:4 | 49:4"},
  });
  s.comment(4, beatOf(22), "the lead: an eight-bar phrase, legato (notes overlap by 10 ticks to glide)");
  for (size_t i = 0; i < notes.size(); ++i) {
    const bool tied = i + 1 < notes.size() && std::abs(notes[i + 1].beat - (notes[i].beat + notes[i].beats)) < 1e-9;
    s.note(4, notes[i].beat, notes[i].key, 100, notes[i].beats, tied ? -10 : 4);
  }
  // Filter LFO depth (ctl 10: 0 deep, 36 none), resonance (ctl 11) and the
  // oscillator mix (ctl 13) move through each phrase.
  Automation& lfo = song.automate(4, 10);
  lfo.span("sine", beatOf(22), 36, beatOf(32), 6, 5);
  lfo.span("sine", beatOf(76), 36, beatOf(94), 0, 9);
  Automation& res = song.automate(4, 11);
  res.span("ease", beatOf(22), 20, beatOf(30), 0);
  res.span("line", beatOf(30), 0, beatOf(32), 10);
  res.span("tri", beatOf(76), 20, beatOf(94), 0, 4);
  Automation& mix = song.automate(4, 13);
  mix.span("sine", beatOf(22), 20, beatOf(32), 110, 10);
  mix.span("sine", beatOf(76), 30, beatOf(94), 127, 18);
}

// Level of a slow lead through one note and the gap to the next: a swell, a
// tremolo or a rise and fade, then the tail falls. Values: 96 unity, 1 dB a step.
// The note starts where the level stands (`from`, or -1 after a silence), so a
// legato join never steps; returns the level at the note's end (or 0 after a fade).
int shapeNote(Automation& level, const MelodyNote& n, double next, int peak, int k, int from) {
  const double end = n.beat + n.beats;
  const double rise = std::min(1.5, n.beats * 0.4);
  int last = peak;
  switch (k % 3) {
    case 0: {  // swell through the note and back
      const int base = from >= 0 ? from : peak - 24;
      level.span("swell", n.beat, base, end, std::max(peak, base + 4), 1, 1.0);
      last = base;
      break;
    }
    case 1:  // rise, then an eighth-note tremolo that ends on its top
      level.span("ease", n.beat, from >= 0 ? from : peak - 20, n.beat + rise, peak);
      level.span("sine", n.beat + rise + 0.01, peak, end, peak - 9,
                 std::max(1, static_cast<int>(std::lround((n.beats - rise) * 2))));
      last = peak;
      break;
    default:  // rise and a slow fade
      level.span("ease", n.beat, from >= 0 ? from : peak - 16, n.beat + rise, peak + 2);
      level.span("line", n.beat + rise + 0.01, peak + 2, end, peak - 8);
      last = peak - 8;
      break;
  }
  if (next > end + 0.02) {
    level.span("decay", end + 0.01, 0, next - 0.01, last);
    return -1;
  }
  return last;
}

// Per-note level trims (controller steps, about 1 dB each) of the slow leads,
// measured on the lead's own stem (tools/song_stems, scripts/note_levels): each
// note's RMS over its span brought to its section's level. The notes differ by
// up to 20 dB otherwise: every note draws random start phases for its two
// oscillators, and the band-pass sweeps with a free-running LFO. Level changes
// draw no random numbers, so the trims leave everything else as it is; any
// change of an earlier note's timing or count redraws them and needs new trims.
const std::vector<int> kTrims9 = {18, -3, 17, 20, 7,  -7,  21, 3,  6, 8,  11, 9,  6,  11, 1,  2,  2, 9,  11, 14, -2,
                                  12, 8,  8,  13, 7,  7,   13, 4,  3, 0,  -4, 8,  4,  3,  -1, 14, 0, -1, 0,  1,  -3,
                                  9,  -5, -5, -4, -2, -13, 6,  17, 6, 20, 5,  -7, 21, 12, 0,  20, 2, 6,  -11};
const std::vector<int> kTrims13 = {12, -7, 5, 1, -1, -3, 9,  0, -11, 16,  5, 4,  20, -3, 7,  9, -1,
                                   -1, 18, 5, 8, 5,  3,  -1, 9, 9,   -17, 4, 12, 6,  7,  -2, 5};

// Peak level of a slow lead by section: (first beat, level), rising beats.
using Peaks = std::vector<std::pair<double, int>>;

int peakAt(const Peaks& peaks, double beat) {
  int level = peaks.front().second;
  for (auto [from, value] : peaks) {
    if (beat >= from) level = value;
  }
  return level;
}

// After a phrase's last note the level falls to 0 within 8 beats (the release
// would ring on for about 6 s at the note's level).
void slowLead(Song& song, int instrument, const std::vector<MelodyNote>& notes, const Peaks& peaks,
              const std::vector<int>& trims) {
  if (trims.size() != notes.size()) throw std::runtime_error("slowLead: one trim per note");
  ScoreWriter& s = song.score;
  Automation& level = song.automate(instrument, 10);
  int from = -1;
  for (size_t i = 0; i < notes.size(); ++i) {
    s.note(instrument, notes[i].beat, notes[i].key, 100, notes[i].beats, 3);
    const double end = notes[i].beat + notes[i].beats;
    const double next = i + 1 < notes.size() ? notes[i + 1].beat : std::min(kLastTick / kTicksPerBeat, end + 2);
    from = shapeNote(level, notes[i], std::min(next, end + 8), peakAt(peaks, notes[i].beat) + trims[i],
                     static_cast<int>(i), from);
  }
}

void lead9(Song& song) {
  const std::vector<MelodyNote> notes = place({
      {beatOf(48), "80:4 | 78:4 | 80:4 | 83:4 | 85:4 | 83:4 | 80:4 | 78:4"},
      {beatOf(56),
       "80:2 85:2 | 88:2 85:2 | 83:2 80:2 | 78:4 | 80:2 85:2 | 88:2 90:2 | 88:2 87:2 | 87:4 | "
       "85:2 81:2 | 80:2 81:2 | 83:4 | 87:2 92:2"},
      {beatOf(72),
       "80:4 | 81:4 | 83:4 | 78:4 | 80:4 | 85:4 | 83:4 | 87:4 | 88:4 | 85:4 | 83:4 | 87:4 | "
       "88:8 | 92:4 | 90:4 | 88:8 | 83:4 | 87:4 | 85:4 | 87:4"},
      {beatOf(94), "88:4 | 88:2 92:2 | 90:4 | 87:4 | 85:4 | 90:4 | 87:4 | 83:4 | 81:4 | 78:4"},
      {beatOf(104), "73:6"},
  });
  song.score.comment(9, beatOf(48), "goo sea: a slow lead (sounding an octave lower); ctl 10 shapes every note");
  // Levels: 1 dB a step, and the saturator makes loud notes brighter still.
  slowLead(song, 9, notes,
           {{beatOf(48), 114},
            {beatOf(56), 122},
            {beatOf(72), 120},
            {beatOf(84), 120},
            {beatOf(94), 115},
            {beatOf(104), 106}},
           kTrims9);
  Automation& mix = song.automate(9, 11);  // 0 pulse and triangle, 128 sine
  mix.span("sine", beatOf(48), 20, beatOf(68), 100, 3);
  mix.span("sine", beatOf(72), 40, beatOf(108), 120, 4);
  Automation& band = song.automate(9, 12);               // band-pass LFO depth: 0 deep, 90 none
  band.span("sine", beatOf(48), 36, beatOf(68), 24, 5);  // a steady depth keeps the peaks down
  band.span("sine", beatOf(72), 36, beatOf(108), 24, 8);
}

void lead13(Song& song) {
  const std::vector<MelodyNote> notes = place({
      {beatOf(22), "80:4 | 81:4 | 80:4 | 78:4 | 80:4 | 81:2 85:2 | 83:4 | 78:4 | 81:4 | 78:2 75:2"},
      {beatOf(36),
       "76:3 78:1 | 78:2 80:2 | 75:4 | 73:4 | 81:3 80:1 | 78:2 83:2 | 80:4 | 80:2 76:2 | "
       "85:3 83:1 | 81:2 78:2 | 80:2 83:2 | 85:4"},
      {beatOf(106), "80:4"},
  });
  song.score.comment(13, beatOf(22),
                     "the second lead (sounding an octave lower) answers the first in the desert groove, "
                     "then carries the morph hall; ctl 10 sets level and brightness");
  slowLead(song, 13, notes, {{beatOf(22), 116}, {beatOf(36), 116}, {beatOf(106), 106}}, kTrims13);
}

void solo(ScoreWriter& s) {
  s.comment(14, 278, "map screen: the sampled solo, G# F# E# over C#sus4 to C#");
  s.note(14, 278, 68, 100, 2);
  s.note(14, 281, 66, 100, 3);
  s.note(14, 284, 65, 100, 3.5);
}

}  // namespace

void writeLeads(Song& song) {
  lead4(song);
  lead9(song);
  lead13(song);
  solo(song.score);
}

}  // namespace song_writer
