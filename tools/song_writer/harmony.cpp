// Chord table and progression of the piece, bar by bar, following the picture:
// desert approach, morph hall, goo sea, map screen, core sphere finale.
#include "tools/song_writer/harmony.h"

#include <sstream>

namespace song_writer {

namespace {

const Chord kCsm{"C#m", 1, {1, 4, 8, -1}};
const Chord kA{"A", 9, {9, 1, 4, -1}};
const Chord kE{"E", 4, {4, 8, 11, -1}};
const Chord kB{"B", 11, {11, 3, 6, -1}};
const Chord kGsm{"G#m", 8, {8, 11, 3, -1}};
const Chord kFsm{"F#m", 6, {6, 9, 1, -1}};
const Chord kCsus{"C#sus4", 1, {1, 6, 8, -1}};
const Chord kCs{"C#", 1, {1, 5, 8, -1}};

// One chord per bar; the four-bar cycle i-VI-III-VII carries most sections.
const Chord* const kProgression[kBars] = {
    // 0-7 desert approach, two bars a chord
    &kCsm, &kCsm, &kA, &kA, &kCsm, &kCsm, &kB, &kB,
    // 8-21 the cycle (title from bar 18)
    &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kA, &kB, &kCsm, &kA, &kE, &kB,
    // 22-31 groove, the gate opens at bar 28
    &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kA, &kB,
    // 32-47 morph hall: VI-VII-v-i
    &kA, &kB, &kGsm, &kCsm, &kA, &kB, &kGsm, &kCsm, &kA, &kB, &kGsm, &kCsm, &kA, &kB, &kGsm, &kCsm,
    // 48-55 goo sea gate, two bars a chord
    &kCsm, &kCsm, &kGsm, &kGsm, &kA, &kA, &kB, &kB,
    // 56-67 the arm and the ball
    &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kFsm, &kA, &kB, &kB,
    // 68-71 map screen breakdown
    &kA, &kB, &kCsus, &kCs,
    // 72-103 finale
    &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kA,
    &kB, &kCsm, &kA, &kE, &kB, &kCsm, &kA, &kE, &kB, &kA, &kB,
    // 104-109 outro, ending in C# major
    &kCsm, &kA, &kE, &kB, &kCsus, &kCs};

}  // namespace

const Chord& chordOfBar(int bar) { return *kProgression[bar < 0 ? 0 : bar >= kBars ? kBars - 1 : bar]; }

std::vector<int> chordNotes(const Chord& c, int low, int high) {
  std::vector<int> out;
  for (int k = low; k <= high; ++k) {
    for (int pc : c.tones) {
      if (pc >= 0 && k % 12 == pc) out.push_back(k);
    }
  }
  return out;
}

int noteAtOrAbove(int pc, int low) {
  int k = low;
  while (k % 12 != pc) ++k;
  return k;
}

std::vector<MelodyNote> melody(const std::string& text) {
  std::vector<MelodyNote> out;
  std::istringstream words(text);
  double at = 0;
  for (std::string w; words >> w;) {
    if (w == "|") continue;
    const auto colon = w.find(':');
    const double beats = std::stod(w.substr(colon + 1));
    const std::string key = w.substr(0, colon);
    if (key != "r") out.push_back({at, beats, std::stoi(key)});
    at += beats;
  }
  return out;
}

}  // namespace song_writer
