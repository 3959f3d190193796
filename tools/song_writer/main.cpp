// song_writer: writes the built-in song's score (data/song/builtin.song) from
// the composition in this folder. The build runs it and fails when the checked-in
// score differs, so the score is never edited by hand.
// Usage: song_writer OUTPUT.song
//        song_writer --check SCORE.song STAMP   (exit 1 naming the first differing line)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tools/song_writer/composition.h"

namespace {

const std::string kNames[16] = {"wind", "kick",    "bass",  "pluck", "lead",    "texture", "pad",  "drums",
                                "bell", "lead-hi", "voice", "choir", "strings", "lead-lo", "solo", "unused"};

// The score's opening comment and its song line, whose figures come from the
// statistics table.
std::string preamble() {
  using namespace song_statistics;
  const std::string bpm = std::to_string(kBpm);
  return "# The built-in song, written by tools/song_writer (do not edit: change the\n"
         "# composition there and run the build, which regenerates and compares this file).\n"
         "# C# minor, " +
         bpm +
         " bpm, 440 beats (110 bars of 4/4); a beat is 393.75 ticks.\n"
         "# Beats  0-128 desert approach: wind, texture, pad, choir; bass and plucks from 48;\n"
         "#        the title 72-88 (bell at 74); groove and lead from 88; the gate opens at 112.\n"
         "#      128-192 morph hall: new progression, ride, second lead from 144, kick from 160.\n"
         "#      192-272 goo sea: gate 192-224 (slow lead, long chords), arm and ball 224-272 (groove, strings).\n"
         "#      272-288 map screen: breakdown, the sampled solo, C#sus4 to C#.\n"
         "#      288-440 core sphere: finale from 304, break 368-376, climax 376-416, outro from 416 to\n"
         "#              the C# major close; the last note-offs at tick " +
         std::to_string(kLastTick) + ".\nsong bpm=" + bpm + " frames=" + std::to_string(kFrames) +
         " tick=" + std::to_string(kSamplesPerTick) + "\n";
}

// Exit code of the check: 0 and the stamp written when the file holds `text`.
int check(const std::string& text, const char* path, const char* stamp) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  if (in && file.str() == text) {
    std::ofstream(stamp) << "ok\n";
    return 0;
  }
  std::istringstream want(text), have(file.str());
  std::string a, b;
  int line = 1;
  while (std::getline(want, a) && std::getline(have, b) && a == b) ++line;
  std::fprintf(stderr,
               "%s:%d: differs from the composition in tools/song_writer; regenerate it with\n"
               "  build/tools/song_writer/song_writer %s\n",
               path, line, path);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace song_writer;
  const bool checking = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 2 && !checking) {
    std::fprintf(stderr, "usage: song_writer OUTPUT.song | song_writer --check SCORE.song STAMP\n");
    return 2;
  }
  Song song;
  try {
    writeAtmosphere(song);
    writeHarmony(song);
    writeRhythm(song);
    writeLeads(song);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "song_writer: %s\n", e.what());
    return 1;
  }
  bool ok = true;
  for (const Automation& a : song.automation) {
    std::string problem;
    if (!a.commit(song.score, &problem)) {
      std::fprintf(stderr, "song_writer: %s\n", problem.c_str());
      ok = false;
    }
  }
  for (int a = 0; a < 16; ++a) {
    if (song.score.noteOns(a) != plannedNoteOns(a)) {
      std::fprintf(stderr, "song_writer: instrument %d has %d note-ons, the song needs %d\n", a, song.score.noteOns(a),
                   plannedNoteOns(a));
      ok = false;
    }
  }
  if (!ok) return 1;
  const std::string text = song.score.text(preamble(), kNames);
  if (checking) return check(text, argv[2], argv[3]);
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "song_writer: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
