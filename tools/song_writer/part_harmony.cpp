// Chord parts: the choir pad (11), the strings (12), the plucked arpeggios (3)
// and the FM bell (8) with its two held notes that ring into the end.
#include <algorithm>
#include <cmath>

#include "tools/song_writer/composition.h"

namespace song_writer {

namespace {

// The `count` chord tones nearest to `center` within [low, high], rising.
std::vector<int> voicing(const Chord& c, int center, int count, int low, int high) {
  std::vector<int> tones = chordNotes(c, low, high);
  std::stable_sort(tones.begin(), tones.end(),
                   [&](int x, int y) { return std::abs(x - center) < std::abs(y - center); });
  tones.resize(std::min<size_t>(tones.size(), static_cast<size_t>(count)));
  std::sort(tones.begin(), tones.end());
  return tones;
}

void chord(ScoreWriter& s, int instrument, double beat, const std::vector<int>& keys, int velocity, double beats) {
  for (int k : keys) s.note(instrument, beat, k, velocity, beats, 3);
}

// The choir is the costliest voice (a reverb in every voice, 4 s releases):
// it sings the title, the breakdown and the final chord, and in the climax
// stabs on a dotted rhythm, where its eight voices steal each other's tails.
void choir(ScoreWriter& s) {
  s.comment(11, beatOf(18), "the title: the choir enters, a chord a bar");
  for (int bar = 18; bar <= 21; ++bar)
    chord(s, 11, beatOf(bar), voicing(chordOfBar(bar), 66, 3, 56, 76), 90 + 4 * (bar - 18), 4);
  s.comment(11, beatOf(68), "map screen: the breakdown's chords, C# major with E# on top at the end");
  // Soft, so the sampled solo over it is heard.
  for (int bar = 68; bar <= 70; ++bar) chord(s, 11, beatOf(bar), voicing(chordOfBar(bar), 66, 3, 56, 76), 44, 4);
  chord(s, 11, beatOf(71), {61, 65, 68, 77}, 44, 4);
  s.comment(11, beatOf(96), "the climax: chord stabs between the beats, where kick and snare leave room");
  // From bar 98 the bell and the slow lead's loudest notes are past, so the
  // stabs take the lead's place and keep the climax up to the outro.
  for (int bar = 96; bar <= 103; ++bar) {
    const bool carry = bar >= 98;
    for (double at : {0.5, 1.5, 3.5}) {
      chord(s, 11, beatOf(bar, at), voicing(chordOfBar(bar), 68, 3, 56, 76),
            at == 0.5 ? (carry ? 127 : 116) : (carry ? 120 : 102), at == 1.5 ? 1.5 : 0.75);
    }
  }
  s.comment(11, beatOf(108), "the close: C# major, released at 434; its 4 s release has died away by the stop at 440");
  for (int k : {37, 61, 68, 77}) s.note(11, beatOf(108), k, 100, 2);
}

void strings(Song& song) {
  ScoreWriter& s = song.score;
  Automation& cutoff = song.automate(12, 10);
  s.comment(12, beatOf(8), "the strings carry the desert's chords, two bars each, swelling open");
  // Each chord holds two bars of the cycle: its tones are common to both bars' chords
  // (C#m to A: Amaj7; E to B: E6/9 to B; A to B: F#m, an A6 then B9sus).
  const std::vector<int> voicings[] = {{61, 64, 68}, {66, 71, 75}, {64, 68, 73}, {63, 66, 71}, {66, 69, 73}};
  for (int k = 0; k < 5; ++k) {
    const int bar = 8 + 2 * k;
    chord(s, 12, beatOf(bar), voicings[k], 95 + 8 * k, 8);  // the intro builds
    cutoff.span("swell", beatOf(bar), 8, beatOf(bar, 7.9), 50 + 4 * k);
  }
  s.comment(12, beatOf(48), "goo sea gate: two long chords under the slow lead");
  chord(s, 12, beatOf(48), {64, 68, 73}, 124, 16);
  cutoff.span("swell", beatOf(48), 10, beatOf(51, 3.9), 64);
  chord(s, 12, beatOf(52), {64, 69, 76}, 127, 16);
  cutoff.span("swell", beatOf(52), 10, beatOf(55, 3.9), 70);
}

// Up-and-down eighth patterns through the chord tones of the bar.
void plucks(Song& song) {
  ScoreWriter& s = song.score;
  static const int kOrder[] = {0, 1, 2, 3, 4, 3, 2, 1};
  auto pluck = [&](double beat, int low, int high) {
    const int bar = static_cast<int>(beat / 4);
    const std::vector<int> tones = chordNotes(chordOfBar(bar), low, high);
    const int step = static_cast<int>(std::lround((beat - beatOf(bar)) * 2));
    s.note(3, beat, tones[static_cast<size_t>(kOrder[step % 8]) % tones.size()], 100, 0.5);
  };
  s.comment(3, beatOf(16), "plucked eighths: the gate starts to move");
  for (int bar = 16; bar <= 31; ++bar) {
    for (int k = 0; k < 8; ++k) pluck(beatOf(bar, 0.5 * k), bar < 22 ? 61 : 64, bar < 22 ? 76 : 80);
  }
  s.comment(3, beatOf(40), "morph hall, second half: ring-modulated eighths");
  for (int bar = 40; bar <= 47; ++bar) {
    for (int k = 0; k < 8; ++k) pluck(beatOf(bar, 0.5 * k), 61, 80);
  }
  s.comment(3, beatOf(56), "the arm and the ball");
  for (int bar = 56; bar <= 67; ++bar) {
    for (int k = 0; k < 8; ++k) pluck(beatOf(bar, 0.5 * k), 64, 80);
  }
  s.comment(3, beatOf(76), "finale: eighths, the climax reaching up; the lowest and highest keys once each");
  const int fixed = s.noteOns(3);
  std::vector<int> bars = barRange(76, 91);
  for (int b : barRange(94, 103)) bars.push_back(b);
  // Beats always sound (so bars 76 and 96 open with their extreme keys); the
  // eighths between them fill the notes left.
  std::vector<double> beats = pickSlots(bars, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0.5, 1}, {2.5, 1}, {1.5, 2}, {3.5, 2}},
                                        plannedNoteOns(3) - fixed);
  for (double b : beats) {
    const bool climax = b >= beatOf(94);
    if (b == beatOf(76)) {
      s.note(3, b, 49, 100, 0.5);
    } else if (b == beatOf(96)) {
      s.note(3, b, 100, 100, 0.5);
    } else {
      pluck(b, climax ? 68 : 64, climax ? 88 : 80);
    }
  }
  // Level (ctl 7, 0.75 at 128) accents the beat; ring modulation (ctl 8) drifts.
  Automation& level = song.automate(3, 7);
  level.span("ease", beatOf(16), 120, beatOf(22), 220);
  level.span("tri", beatOf(22), 220, beatOf(32), 255, 10);
  level.span("ease", beatOf(40), 150, beatOf(48), 230);
  level.span("tri", beatOf(56), 210, beatOf(68), 250, 12);
  level.span("tri", beatOf(76), 210, beatOf(92), 250, 16);
  level.span("tri", beatOf(94), 220, beatOf(104), 255, 10);
  Automation& ring = song.automate(3, 8);
  ring.span("sine", beatOf(16), 0, beatOf(32), 70, 4);
  ring.span("sine", beatOf(40), 40, beatOf(48), 120, 2);
  ring.span("sine", beatOf(56), 10, beatOf(68), 80, 3);
  ring.span("sine", beatOf(76), 0, beatOf(92), 60, 4);
  ring.span("sine", beatOf(94), 20, beatOf(104), 110, 5);
}

// The bell sounds 8 semitones below its key (the carrier's coarse tune).
void bell(Song& song) {
  ScoreWriter& s = song.score;
  Automation& fm = song.automate(8, 10);
  Automation& width = song.automate(8, 11);
  Automation& pitch = song.automate(8, 12);
  Automation& cutoff = song.automate(8, 13);
  struct Strike {
    double beat, beats;
    int key, velocity;
    bool slowFall;  // the filter falls in a line, not an exponential decay
    const char* what;
  };
  const Strike strikes[] = {
      {74, 5, 81, 110, false, "the title appears"},
      {112, 14, 88, 72, false, "the gate opens: the tone holds to the morph hall"},
      {128, 17, 76, 60, true, "the morph hall: the tone carries its bare first bars to the second lead"},
      {288, 6, 64, 110, false, "the core sphere"},
      {384, 4, 100, 104, false, "the climax"}};
  // The bell holds full level while its note is on and stops dead at the
  // note-off, so the filter falls through each strike and shuts over its last
  // beat or two: the strike dies away instead of being cut off.
  for (const Strike& k : strikes) {
    s.comment(8, k.beat, k.what);
    s.note(8, k.beat, k.key, k.velocity, k.beats);
    const double close = k.beat + k.beats - std::min(2.0, k.beats * 0.25);
    if (k.slowFall) {
      cutoff.span("line", k.beat, 118, close, 60);
    } else {
      cutoff.span("decay", k.beat, 60, close, 118);
    }
    cutoff.span("ease", close + 0.01, 60, k.beat + k.beats, 0);
    width.span("sine", k.beat, 0, k.beat + k.beats + 1, 60, 2);
    fm.span("decay", k.beat, 10, k.beat + k.beats + 1, 80);
  }
  s.comment(8, beatOf(74), "the title: the bell falls an octave, semitone by semitone");
  pitch.point(74, 0);
  pitch.span("line", 77, 0, 79, 12);
  pitch.point(81, 0);
  s.comment(8, 416, "credits: two held notes, shut by the filter and falling at the very end");
  s.hold(8, 416, 81, 50);
  s.hold(8, 424, 76, 44);
  cutoff.span("ease", 416, 40, 424, 100);
  cutoff.span("line", 424.1, 100, 439, 0);
  cutoff.point(kLastTick / kTicksPerBeat, 0);
  width.span("sine", 416, 0, kLastTick / kTicksPerBeat, 70, 6);
  fm.span("line", 416, 20, kLastTick / kTicksPerBeat, 90);
  pitch.point(416, 0);
  pitch.span("ease", 436, 0, kLastTick / kTicksPerBeat, 24);
}

}  // namespace

void writeHarmony(Song& song) {
  choir(song.score);
  strings(song);
  plucks(song);
  bell(song);
}

}  // namespace song_writer
