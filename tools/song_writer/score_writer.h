// Score writer: collects the events of a composition per instrument (notes,
// held notes, controller points and curves, section comments) in beats and
// writes them as score text in the song compiler's syntax, sorted by tick.
#pragma once

#include <string>
#include <vector>

namespace song_writer {

constexpr double kTicksPerBeat = 393.75;  // 105 bpm, 64 frames per tick, 44.1 kHz

long tickOf(double beat);

class ScoreWriter {
 public:
  // A note from `beat` for `beats`; it ends `trimTicks` early (negative: overlaps
  // the next note by that much, for legato) so a chord change never puts the
  // old chord's note-offs and the new chord's note-ons into one tick.
  void note(int instrument, double beat, int key, int velocity, double beats, int trimTicks = 2);
  void noteTicks(int instrument, long tick, int key, int velocity, long length);
  void hold(int instrument, double beat, int key, int velocity);
  void ctl(int instrument, int controller, double beat, int value);
  void ctlTick(int instrument, int controller, long tick, int value);
  // A shaped controller span with exactly `points` events (see the compiler's curve).
  void curve(int instrument, int controller, const std::string& shape, double beat0, int value0, double beat1,
             int value1, int points, int cycles = 1);
  void curveTicks(int instrument, int controller, const std::string& shape, long tick0, int value0, long tick1,
                  int value1, int points, int cycles = 1);
  void comment(int instrument, double beat, const std::string& text);

  int noteOns(int instrument) const;
  int noteOffs(int instrument) const;
  int controllerEvents(int instrument, int controller) const;

  std::string text(const std::string& preamble, const std::string names[16]) const;

 private:
  struct Statement {
    long tick;
    int order;  // source order among equal ticks
    std::string text;
    int kind;  // 0 note, 1 hold, 2 controller (with `controller` and `points`), 3 comment
    int controller = -1, points = 0;
  };
  void add(int instrument, long tick, int kind, std::string text, int controller = -1, int points = 0);
  std::vector<Statement> statements_[16];
  int order_ = 0;
};

}  // namespace song_writer
