// Rhythm parts: the kick (1), the bass (2) and the drum kit (7: 62 snare,
// 60 hat, 59 ride). They drive the desert groove, the second half of the morph
// hall, the arm and the ball and the finale, and rest where the picture breathes.
#include <algorithm>
#include <map>

#include "tools/song_writer/composition.h"

namespace song_writer {

namespace {

// Writes every note of three instruments into the shared score, section by section, with bars
// turned into absolute beats at four beats to the bar. Fixed patterns cover most of the song; the
// climax of the kick, the finale of the bass and the climax hats are then filled with whatever the
// planned note count leaves. Each fill subtracts the notes already written for its instrument, so
// it has to come after them, and a note added to an earlier section takes one away from the fill.
// The bass also draws controller curves for its filter and level.
constexpr int kKick = 1, kBass = 2, kDrums = 7;
constexpr int kSnare = 62, kHat = 60, kRide = 59;
// The kick's pitch falls about 23 semitones below its key within 120 ms: key 52
// (E) settles near 44 Hz, where small speakers still play it; key 37 (18 Hz) is
// kept for the one sub hit as the gate opens.
constexpr int kKickKey = 52, kSubKick = 37;

void fourOnTheFloor(ScoreWriter& s, int firstBar, int lastBar) {
  for (int bar = firstBar; bar <= lastBar; ++bar) {
    // Bar 28 lies in just one of the ranges passed in, so the sub key sounds once, on beat 112.
    for (int q = 0; q < 4; ++q) s.note(kKick, beatOf(bar, q), q == 0 && bar == 28 ? kSubKick : kKickKey, 100, 0.35);
  }
}

void kick(ScoreWriter& s) {
  s.comment(kKick, beatOf(20), "second half of the title: half time");
  for (int bar = 20; bar <= 21; ++bar) {
    s.note(kKick, beatOf(bar), kKickKey, 100, 0.5);
    s.note(kKick, beatOf(bar, 2), kKickKey, 100, 0.5);
  }
  s.comment(kKick, beatOf(22), "the desert groove");
  fourOnTheFloor(s, 22, 26);
  s.comment(kKick, beatOf(27), "the bar before the gate: two hits, the second pitched up, then the riser");
  s.note(kKick, beatOf(27), kKickKey, 100, 0.5);
  s.note(kKick, beatOf(27, 2), 60, 100, 1);
  s.comment(kKick, 112, "the gate opens: one sub hit");
  fourOnTheFloor(s, 28, 31);
  s.comment(kKick, beatOf(40), "morph hall, second half");
  fourOnTheFloor(s, 40, 47);
  s.comment(kKick, beatOf(56), "the arm: half time, then the floor");
  for (int bar = 56; bar <= 57; ++bar) {
    s.note(kKick, beatOf(bar), kKickKey, 100, 0.5);
    s.note(kKick, beatOf(bar, 2), kKickKey, 100, 0.5);
  }
  fourOnTheFloor(s, 58, 67);
  s.comment(kKick, beatOf(76), "finale");
  fourOnTheFloor(s, 76, 91);
  s.comment(kKick, beatOf(94), "the climax; the kick leaves for the outro");
  // One hit per beat until the planned count is used up. The index runs on past the bar: i = 5 is
  // beat 381, the second beat of bar 95. With nothing left the loop writes no hits.
  const int left = plannedNoteOns(kKick) - s.noteOns(kKick);
  for (int i = 0; i < left; ++i) s.note(kKick, beatOf(94, i), kKickKey, 100, 0.5);
}

// The bass note of a chord: its root in the octave 61..72 (sounding two octaves lower, 69..131 Hz).
int bassRoot(int bar) { return noteAtOrAbove(chordOfBar(bar).root, 61); }

// Each note lasts until the next one but at most one beat, and endBeat cuts the last. For a bar
// with notes at 0, 1.5, 2.5 and 3.5 the lengths are 1, 1, 1 and 0.5. The beats must rise, or a
// length would turn negative.
void bassLine(ScoreWriter& s, const std::vector<double>& beats, double endBeat) {
  for (size_t i = 0; i < beats.size(); ++i) {
    const double next = i + 1 < beats.size() ? std::min(beats[i + 1], endBeat) : endBeat;
    const int bar = static_cast<int>(beats[i] / 4);
    const double inBar = beats[i] - beatOf(bar);
    // Off-beat notes an octave up give the line its bounce.
    const int key = bassRoot(bar) + (inBar == 1.5 || inBar == 3.5 ? 12 : 0);
    s.note(kBass, beats[i], key, inBar == 0 ? 127 : 112, std::min(next - beats[i], 1.0));
  }
}

// The offsets within the bar must be given in rising order, since bassLine takes each note's
// length from its successor.
std::vector<double> pattern(int firstBar, int lastBar, std::initializer_list<double> inBar) {
  std::vector<double> out;
  for (int bar = firstBar; bar <= lastBar; ++bar) {
    for (double b : inBar) out.push_back(beatOf(bar, b));
  }
  return out;
}

void bass(Song& song) {
  ScoreWriter& s = song.score;
  s.comment(kBass, beatOf(12), "whole notes on the roots");
  for (int bar = 12; bar <= 21; ++bar) s.note(kBass, beatOf(bar), bassRoot(bar), 100, 4);
  s.comment(kBass, beatOf(22), "the desert groove");
  std::vector<double> groove = pattern(22, 26, {0, 1.5, 2.5, 3.5});
  bassLine(s, groove, beatOf(27));
  s.comment(kBass, beatOf(27), "the riser: a sub A under it");
  s.note(kBass, beatOf(27), 45, 110, 4);
  groove = pattern(28, 31, {0, 1.5, 2.5, 3.5});
  // Drops the note at 3.5 of bar 31, because the octave flick below takes that place.
  groove.pop_back();
  bassLine(s, groove, beatOf(31, 3.5));
  s.comment(kBass, beatOf(31, 3.5), "an octave flick into the morph hall");
  s.note(kBass, beatOf(31, 3.5), 85, 80, 0.5);
  s.comment(kBass, beatOf(32), "morph hall: dotted quarters");
  bassLine(s, pattern(32, 47, {0, 1.5}), beatOf(48));
  s.comment(kBass, beatOf(48), "goo sea gate: long notes");
  // Each note holds for two bars on the root of the first, so the chords of bars 49, 51, 53 and 55
  // are not followed.
  for (int bar = 48; bar <= 55; bar += 2) s.note(kBass, beatOf(bar), bassRoot(bar), 100, 8);
  s.comment(kBass, beatOf(56), "the arm and the ball");
  bassLine(s, pattern(56, 67, {0, 1.5, 2.5}), beatOf(68));
  s.comment(kBass, beatOf(72), "finale");
  for (int bar = 72; bar <= 75; ++bar) s.note(kBass, beatOf(bar), bassRoot(bar), 100, 4);
  s.comment(kBass, beatOf(104), "credits");
  for (int bar = 104; bar <= 107; ++bar) s.note(kBass, beatOf(bar), bassRoot(bar), 90, 4);
  std::vector<int> bars = barRange(76, 91);
  for (int b : barRange(94, 103)) bars.push_back(b);
  // The credits notes above are already written, though they sound later, so this count leaves
  // room for them. The second number of each slot is its rank: the downbeat and 2.5 come first,
  // beat 1 last.
  const std::vector<double> beats =
      pickSlots(bars, {{0, 0}, {2.5, 0}, {1.5, 1}, {3.5, 1}, {3, 2}, {1, 3}}, plannedNoteOns(kBass) - s.noteOns(kBass));
  s.comment(kBass, beatOf(76), "finale groove");
  std::vector<double> first, second;
  // Split because bars 92 and 93 are silent: a note at 3.5 of bar 91 then stops at bar 92 after
  // half a beat, where a single list would let it ring a full beat into the gap.
  for (double b : beats) (b < beatOf(92) ? first : second).push_back(b);
  bassLine(s, first, beatOf(92));
  bassLine(s, second, beatOf(104));
  // Filter envelope depth (ctl 10: 0 bright, 69 none) and level (ctl 11: 0 loudest).
  Automation& depth = song.automate(kBass, 10);
  depth.span("ease", beatOf(12), 50, beatOf(22), 20);
  // Ten cycles over ten bars, one per bar; the other "tri" spans keep this rate, so their counts
  // must change with their bar ranges.
  depth.span("tri", beatOf(22), 12, beatOf(32), 0, 10);
  depth.span("sine", beatOf(32), 30, beatOf(48), 4, 4);
  depth.span("line", beatOf(48), 40, beatOf(56), 20);
  depth.span("tri", beatOf(56), 12, beatOf(68), 0, 12);
  depth.span("ease", beatOf(72), 50, beatOf(76), 16);
  depth.span("tri", beatOf(76), 10, beatOf(92), 0, 16);
  depth.span("tri", beatOf(94), 12, beatOf(104), 0, 10);
  depth.span("ease", beatOf(104), 16, beatOf(108), 50);
  Automation& level = song.automate(kBass, 11);
  // Falling values get louder here, so this is a fade-in and the last span, 4 to 40, a fade-out.
  // The "sine" spans between them take two bars per cycle.
  level.span("ease", beatOf(12), 30, beatOf(22), 4);
  level.span("sine", beatOf(22), 0, beatOf(32), 12, 5);
  level.span("sine", beatOf(32), 4, beatOf(48), 16, 8);
  level.span("line", beatOf(48), 12, beatOf(56), 4);
  level.span("sine", beatOf(56), 0, beatOf(68), 12, 6);
  level.span("sine", beatOf(72), 8, beatOf(104), 0, 16);
  level.span("ease", beatOf(104), 4, beatOf(108), 40);
}

void hit(ScoreWriter& s, double beat, int key, int velocity) {
  s.note(kDrums, beat, key, velocity, key == kRide ? 2.0 : 0.5);
}

// Steps are eighths: odd ones are the off-beats with the louder hat, and steps 2 and 6 put the
// snare on the second and fourth beats. Hats on the beat, softer, come only with eighthHats.
void groove(ScoreWriter& s, int firstBar, int lastBar, bool eighthHats) {
  for (int bar = firstBar; bar <= lastBar; ++bar) {
    for (int e = 0; e < 8; ++e) {
      if (eighthHats || e % 2 == 1) hit(s, beatOf(bar, 0.5 * e), kHat, e % 2 ? 64 : 44);
      if (e == 2 || e == 6) hit(s, beatOf(bar, 0.5 * e), kSnare, 44);
    }
  }
}

void drums(ScoreWriter& s) {
  s.comment(kDrums, beatOf(16), "the gate starts to move: a ticking hat");
  for (int q = 0; q < 8; ++q) hit(s, beatOf(16, q), kHat, 36 + 2 * q);
  s.comment(kDrums, beatOf(18), "title: soft eighths");
  // 32 eighths fill bars 18 to 21, right up to the groove.
  for (int e = 0; e < 32; ++e) hit(s, beatOf(18, 0.5 * e), kHat, e % 2 ? 48 : 34);
  s.comment(kDrums, beatOf(22), "the desert groove");
  groove(s, 22, 26, false);
  s.comment(kDrums, beatOf(27), "snare roll into the gate");
  // Sixteenths rising from velocity 30 to 75 across the bar.
  for (int k = 0; k < 16; ++k) hit(s, beatOf(27, 0.25 * k), kSnare, 30 + 3 * k);
  hit(s, 112, kRide, 90);
  groove(s, 28, 31, false);
  s.comment(kDrums, beatOf(32), "morph hall: the ride, then the backbeat");
  for (int q = 0; q < 64; ++q) hit(s, beatOf(32, q), kRide, q % 4 == 0 ? 64 : 48);
  for (int bar = 40; bar <= 47; ++bar) {
    hit(s, beatOf(bar, 1), kSnare, 42);
    hit(s, beatOf(bar, 3), kSnare, 44);
  }
  s.comment(kDrums, beatOf(48), "goo sea gate: a sparse hat");
  for (int bar = 48; bar <= 55; ++bar) {
    hit(s, beatOf(bar, 2), kHat, 50);
    hit(s, beatOf(bar, 3.5), kHat, 40);
  }
  s.comment(kDrums, beatOf(56), "the arm and the ball");
  groove(s, 56, 67, true);
  s.comment(kDrums, 272, "the map screen: one ride, then silence");
  hit(s, 272, kRide, 70);
  s.comment(kDrums, beatOf(74), "the finale builds");
  // The eighths climb from 34 to 48 and the sixteenths of the next bar go on from 48 to 78, so the
  // build has no step at the bar line.
  for (int e = 0; e < 8; ++e) hit(s, beatOf(74, 0.5 * e), kSnare, 34 + 2 * e);
  for (int k = 0; k < 16; ++k) hit(s, beatOf(75, 0.25 * k), kSnare, 48 + 2 * k);
  groove(s, 76, 91, false);
  s.comment(kDrums, beatOf(94), "the climax: ride on the beat, hats between");
  for (int bar = 94; bar <= 103; ++bar) {
    for (int q = 0; q < 4; ++q) hit(s, beatOf(bar, q), kRide, q == 0 ? 52 : 40);
    hit(s, beatOf(bar, 1), kSnare, 42);
    hit(s, beatOf(bar, 3), kSnare, 44);
  }
  // The 1 keeps a note-on back for the held snare at bar 108, which is written after this count.
  const int left = plannedNoteOns(kDrums) - 1 - s.noteOns(kDrums);
  // No slot falls on a beat, where the ride already plays; the off-beat eighths rank ahead of the
  // sixteenths.
  for (double b : pickSlots(
           barRange(94, 103),
           {{0.5, 0}, {2.5, 0}, {1.5, 1}, {3.5, 1}, {0.25, 2}, {2.75, 2}, {0.75, 2}, {3.25, 3}, {1.75, 3}}, left)) {
    hit(s, b, kHat, 64);
  }
  s.comment(kDrums, beatOf(108), "the last snare is never released: its sample simply ends");
  s.hold(kDrums, beatOf(108), kSnare, 80);
}

}  // namespace

void writeRhythm(Song& song) {
  kick(song.score);
  bass(song);
  drums(song.score);
}

}  // namespace song_writer
