// Largest-remainder sharing of a controller's event count among its spans.
#include "tools/song_writer/automation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace song_writer {

// Collects spans and points in call order, then commit divides the controller's fixed event count
// among them and writes them to the score. The division is worked out completely before the first
// write, so a failure leaves the score untouched. All spans must be added before commit, because
// each one changes the shares of the others.
void Automation::span(const std::string& shape, double beat0, int value0, double beat1, int value1, int cycles,
                      double weight) {
  spans_.push_back({shape, tickOf(beat0), tickOf(beat1), value0, value1, cycles, weight});
}

void Automation::point(double beat, int value) {
  // Zero length and zero weight: a point takes its one event and no part of the rest.
  spans_.push_back({"point", tickOf(beat), tickOf(beat), value, value, 1, 0});
}

bool Automation::commit(ScoreWriter& score, std::string* problem) const {
  const std::string name = "instrument " + std::to_string(instrument_) + " controller " + std::to_string(controller_);
  // Every span gets at least its minimum (1 for a point, 2 for a span); the
  // rest is shared by weighted length, each span holding at most one event per tick.
  std::vector<long> count(spans_.size()), room(spans_.size());
  std::vector<double> share(spans_.size());
  long used = 0;
  double total = 0;
  for (size_t i = 0; i < spans_.size(); ++i) {
    const Span& s = spans_[i];
    count[i] = s.shape == "point" ? 1 : 2;
    // Both end ticks count, so a span from tick 0 to tick 10 has room for 11 events.
    room[i] = s.shape == "point" ? 1 : s.tick1 - s.tick0 + 1;
    used += count[i];
    share[i] = s.shape == "point" ? 0 : s.weight * static_cast<double>(s.tick1 - s.tick0);
    total += share[i];
  }
  long left = events_ - used;
  if (left < 0) {
    *problem = name + ": " + std::to_string(used) + " events at least, " + std::to_string(events_) + " wanted";
    return false;
  }
  // Shares by largest remainder, re-run while a span overflows its room.
  for (int round = 0; left > 0 && round < 64; ++round) {
    double open = 0;
    // Full spans drop out of the sum, so what they could not take goes to the others in the next
    // round.
    for (size_t i = 0; i < spans_.size(); ++i) open += count[i] < room[i] ? share[i] : 0;
    if (open <= 0) break;
    std::vector<std::pair<double, size_t>> remainders;
    long given = 0;
    std::vector<long> add(spans_.size(), 0);
    for (size_t i = 0; i < spans_.size(); ++i) {
      if (count[i] >= room[i] || share[i] <= 0) continue;
      // With 20 events and two spans of 100 and 200 ticks at weight 1, 16 remain after the
      // minimums. The exact shares are 5.33 and 10.67, floored to 5 and 10; the event left over
      // goes to the larger remainder, giving 7 and 13 in total.
      const double exact = static_cast<double>(left) * share[i] / open;
      add[i] = std::min(static_cast<long>(std::floor(exact)), room[i] - count[i]);
      given += add[i];
      remainders.push_back({exact - std::floor(exact), i});
    }
    // The stable sort settles equal remainders in favour of the span added first, which keeps the
    // result repeatable.
    std::stable_sort(remainders.begin(), remainders.end(), [](auto& x, auto& y) { return x.first > y.first; });
    for (auto& [r, i] : remainders) {
      if (given >= left) break;
      if (count[i] + add[i] < room[i]) ++add[i], ++given;
    }
    for (size_t i = 0; i < spans_.size(); ++i) count[i] += add[i];
    left -= given;
  }
  // Events remain when no span with a positive share has room, for instance when there are only
  // points and more events than points.
  if (left != 0) {
    *problem =
        name + ": the spans hold " + std::to_string(events_ - left) + " of " + std::to_string(events_) + " events";
    return false;
  }
  for (size_t i = 0; i < spans_.size(); ++i) {
    const Span& s = spans_[i];
    if (s.shape == "point") {
      score.ctlTick(instrument_, controller_, s.tick0, s.value0);
    } else {
      score.curveTicks(instrument_, controller_, s.shape, s.tick0, s.value0, s.tick1, s.value1,
                       static_cast<int>(count[i]), s.cycles);
    }
  }
  return true;
}

}  // namespace song_writer
