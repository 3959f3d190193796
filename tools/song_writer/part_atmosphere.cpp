// Colour parts: the wind (0) that opens the piece and swells into scene
// changes, the sampled texture (5), the low gliding pad (6) and the waveguide
// voice (10) that marks section changes.
#include <algorithm>

#include "tools/song_writer/composition.h"

namespace song_writer {

namespace {

void wind(ScoreWriter& s) {
  // The patch fixes the wind's level (no velocity, no controller), so it plays
  // only where it is the subject: the empty desert, two swells into a change
  // and the credits; it dies away about 4 beats after each note-off.
  s.comment(0, 0, "the desert: the wind is the first sound (4.5 s attack), fading as the strings enter");
  s.noteTicks(0, 332, 24, 127, tickOf(40) - 332);
  s.comment(0, 116, "the gate opens: a swell into the morph hall");
  s.note(0, 116, 24, 100, 14);
  s.comment(0, 262, "a swell into the map screen");
  s.note(0, 262, 24, 110, 10);
  s.comment(0, 416, "the credits: the desert wind returns and dies away before the close");
  s.note(0, 416, 24, 120, 8);
}

// Quarter or eighth arpeggios of the bar's chord between low and high.
void arpeggio(ScoreWriter& s, int firstBar, int lastBar, double step, int low, int high, double length) {
  static const int kOrder[] = {0, 2, 1, 3, 2, 4, 3, 1};
  for (int bar = firstBar; bar <= lastBar; ++bar) {
    const std::vector<int> tones = chordNotes(chordOfBar(bar), low, high);
    const int perBar = static_cast<int>(4 / step);
    for (int k = 0; k < perBar; ++k) {
      const int key = tones[static_cast<size_t>(kOrder[k % 8]) % tones.size()];
      const double beat = beatOf(bar, k * step);
      s.note(5, beat, key, 100, std::min(length, kLastTick / kTicksPerBeat - beat));
    }
  }
}

// The sampled texture's pitch carries a large random offset per note (the
// patch's design): low keys keep it a soft sparkle, high keys make it glitter.
void texture(Song& song) {
  ScoreWriter& s = song.score;
  s.comment(5, beatOf(2), "desert: a slow sparkle of the sampled tone");
  arpeggio(s, 2, 17, 1.0, 8, 28, 0.75);
  s.comment(5, 74, "the title appears: one glint from the top key");
  s.note(5, 74.5, 64, 100, 0.25);
  s.comment(5, beatOf(18), "title: eighths");
  arpeggio(s, 18, 21, 0.5, 12, 30, 0.5);
  s.comment(5, 112, "the gate opens: the lowest key");
  s.note(5, 112.25, 0, 100, 4);
  s.comment(5, beatOf(48), "goo sea gate: eighths");
  arpeggio(s, 48, 55, 0.5, 16, 32, 0.5);
  s.comment(5, beatOf(68), "map screen");
  arpeggio(s, 68, 71, 0.5, 8, 28, 0.75);
  s.comment(5, beatOf(104), "credits: sixteenths thinning to eighths, silent from the close at 432");
  arpeggio(s, 104, 105, 0.25, 4, 24, 0.5);
  arpeggio(s, 106, 107, 0.5, 4, 24, 0.75);
  // The morph hall takes the notes left: eighths on the strong beats first.
  const int fixed = s.noteOns(5);
  s.comment(5, beatOf(32), "morph hall: a broken eighth pattern");
  const std::vector<double> beats =
      pickSlots(barRange(32, 47), {{0, 0}, {1.5, 0}, {3, 0}, {2, 1}, {0.5, 1}, {2.5, 2}, {3.5, 2}, {1, 3}},
                plannedNoteOns(5) - fixed);
  for (double b : beats) {
    const int bar = static_cast<int>(b / 4);
    const std::vector<int> tones = chordNotes(chordOfBar(bar), 16, 32);
    s.note(5, b, tones[static_cast<size_t>(b * 2) % tones.size()], 100, 0.5);
  }
}

void pad(Song& song) {
  ScoreWriter& s = song.score;
  // Legato: each note overlaps the next by 12 ticks so the voice glides.
  struct P {
    double beat;
    int key;
    double beats;
  };
  const P notes[] = {{4, 49, 4},   {8, 45, 8},   {16, 49, 8},  {24, 47, 8},  {32, 49, 4},  {36, 45, 4},
                     {40, 40, 4},  {44, 47, 4},  {192, 49, 8}, {200, 44, 8}, {208, 45, 8}, {216, 47, 8},
                     {272, 45, 4}, {276, 47, 4}, {280, 49, 8}, {416, 49, 8}, {424, 40, 4}, {428, 47, 4}};
  s.comment(6, 4, "the low saw pad glides along the roots");
  for (const P& p : notes) s.note(6, p.beat, p.key, 100, p.beats, -12);
  s.comment(6, 432, "the final C#, released at 434 so it has died away by the stop");
  s.note(6, 432, 37, 100, 2);
  Automation& lfo = song.automate(6, 10);  // filter LFO depth: 0 deep, 30 none
  lfo.span("sine", 4, 30, 48, 4, 5);
  lfo.span("sine", 192, 30, 224, 0, 4);
  lfo.span("tri", 272, 30, 288, 8, 2);
  lfo.span("sine", 416, 30, 434, 10, 3);
}

void voice(ScoreWriter& s) {
  s.comment(10, 2, "the waveguide voice calls at the section changes");
  // The patch fixes the voice's level (about -45 LUFS alone, no velocity), and
  // its voices are alike note for note: four notes struck in one tick sound
  // as one call 12 dB louder. So it calls fewer times, four voices at once.
  const struct {
    double beat;
    int voices;
  } calls[] = {{2, 4}, {72, 4}, {128, 4}, {192, 4}, {272, 4}, {288, 4}, {368, 4}, {372, 4}, {416, 2}};
  for (size_t i = 0; i < std::size(calls); ++i) {
    const double next = i + 1 < std::size(calls) ? calls[i + 1].beat : 440;
    for (int v = 0; v < calls[i].voices; ++v) s.note(10, calls[i].beat, 25, 100, std::min(6.0, next - calls[i].beat));
  }
}

}  // namespace

void writeAtmosphere(Song& song) {
  wind(song.score);
  texture(song);
  pad(song);
  voice(song.score);
}

}  // namespace song_writer
