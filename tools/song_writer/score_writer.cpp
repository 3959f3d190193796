// Event collection and text output of the score writer.
#include "tools/song_writer/score_writer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace song_writer {

// Rounds to the nearest tick, since beats rarely fall on whole ticks: beat 1 is 393.75 and becomes
// 394, beat 2 is 787.5 and becomes 788.
long tickOf(double beat) { return std::lround(beat * kTicksPerBeat); }

// The instrument indexes the sixteen lists directly, so it must be 0 to 15. The order number is
// shared by all instruments and grows with each call, which lets text() restore call order among
// equal ticks.
void ScoreWriter::add(int instrument, long tick, int kind, std::string text, int controller, int points) {
  statements_[instrument].push_back({tick, order_++, std::move(text), kind, controller, points});
}

void ScoreWriter::noteTicks(int instrument, long tick, int key, int velocity, long length) {
  std::ostringstream s;
  // A trim larger than the note would leave a zero or negative length, so at least one tick is
  // kept.
  s << "note " << tick << ' ' << key << ' ' << velocity << ' ' << std::max(1L, length);
  add(instrument, tick, 0, s.str());
}

void ScoreWriter::note(int instrument, double beat, int key, int velocity, double beats, int trimTicks) {
  const long t0 = tickOf(beat);
  // The length is the difference of two rounded positions, not a rounded duration, so rounding
  // errors do not add up over a run of notes. One beat from beat 1 gives 788 - 394 - 2 = 392
  // ticks, ending at 786, two ticks before a note on beat 2.
  noteTicks(instrument, t0, key, velocity, tickOf(beat + beats) - t0 - trimTicks);
}

// No length is written, so a hold counts in noteOns() but not in noteOffs().
void ScoreWriter::hold(int instrument, double beat, int key, int velocity) {
  std::ostringstream s;
  s << "hold " << tickOf(beat) << ' ' << key << ' ' << velocity;
  add(instrument, tickOf(beat), 1, s.str());
}

void ScoreWriter::ctlTick(int instrument, int controller, long tick, int value) {
  std::ostringstream s;
  s << "ctl " << controller << ' ' << tick << ' ' << value;
  add(instrument, tick, 2, s.str(), controller, 1);
}

void ScoreWriter::ctl(int instrument, int controller, double beat, int value) {
  ctlTick(instrument, controller, tickOf(beat), value);
}

void ScoreWriter::curveTicks(int instrument, int controller, const std::string& shape, long tick0, int value0,
                             long tick1, int value1, int points, int cycles) {
  if (points <= 0) return;
  // A single point has no span to shape, so it becomes a plain controller event at the start and
  // the end value is not used.
  if (points == 1) return ctlTick(instrument, controller, tick0, value0);
  // Allows at most one point per tick, both ends included: ticks 100 to 103 hold 4 points even if
  // 10 were asked for. The reduced number is what gets written and counted.
  points = static_cast<int>(std::min<long>(points, tick1 - tick0 + 1));
  std::ostringstream s;
  s << "curve " << controller << ' ' << shape << ' ' << tick0 << ' ' << value0 << ' ' << tick1 << ' ' << value1 << " /"
    << points;
  if (cycles != 1) s << ' ' << cycles;
  add(instrument, tick0, 2, s.str(), controller, points);
}

void ScoreWriter::curve(int instrument, int controller, const std::string& shape, double beat0, int value0,
                        double beat1, int value1, int points, int cycles) {
  curveTicks(instrument, controller, shape, tickOf(beat0), value0, tickOf(beat1), value1, points, cycles);
}

void ScoreWriter::comment(int instrument, double beat, const std::string& text) {
  add(instrument, tickOf(beat), 3, "# " + text);
}

int ScoreWriter::noteOns(int instrument) const {
  int n = 0;
  for (const Statement& s : statements_[instrument]) n += s.kind <= 1 ? 1 : 0;
  return n;
}

int ScoreWriter::noteOffs(int instrument) const {
  int n = 0;
  for (const Statement& s : statements_[instrument]) n += s.kind == 0 ? 1 : 0;
  return n;
}

// Curves count with all their points. Notes, holds and comments carry controller -1, so they match
// no real controller number.
int ScoreWriter::controllerEvents(int instrument, int controller) const {
  int n = 0;
  for (const Statement& s : statements_[instrument]) n += s.controller == controller ? s.points : 0;
  return n;
}

// Needs sixteen names. An instrument without statements still gets its heading line.
std::string ScoreWriter::text(const std::string& preamble, const std::string names[16]) const {
  std::ostringstream out;
  out << preamble;
  for (int a = 0; a < 16; ++a) {
    // Sorts a copy, so the collected statements stay in call order and more can be added
    // afterwards.
    std::vector<Statement> list = statements_[a];
    // Comments sort ahead of the events of their tick.
    std::stable_sort(list.begin(), list.end(), [](const Statement& x, const Statement& y) {
      if (x.tick != y.tick) return x.tick < y.tick;
      if ((x.kind == 3) != (y.kind == 3)) return x.kind == 3;
      return x.order < y.order;
    });
    out << "\ninstrument " << a << ' ' << names[a] << '\n';
    for (const Statement& s : list) out << s.text << '\n';
  }
  return out.str();
}

}  // namespace song_writer
