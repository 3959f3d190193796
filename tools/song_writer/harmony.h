// The piece's key (C# minor), its chords bar by bar, and small helpers to
// voice chords and to read melodies written as "KEY:BEATS" tokens.
#pragma once

#include <string>
#include <vector>

namespace song_writer {

constexpr int kBars = 110;  // 440 beats of 4/4

struct Chord {
  const char* name;
  int root;      // pitch class, C = 0
  int tones[4];  // pitch classes, -1 = unused
};

// The chord of bar b (0..109).
const Chord& chordOfBar(int bar);

// The chord's tones between low and high (inclusive), rising.
std::vector<int> chordNotes(const Chord& c, int low, int high);
// The lowest note of pitch class pc at or above `low`.
int noteAtOrAbove(int pc, int low);

struct MelodyNote {
  double beat;   // from the phrase start
  double beats;  // length
  int key;       // -1 = rest
};
// "80:1.5 78:.5 r:1 ..." -> notes (rests dropped), beats from 0.
std::vector<MelodyNote> melody(const std::string& text);

}  // namespace song_writer
